#pragma once
// The application object: prepares the settings, applies the stored application theme and
// routes every activation to a page of the window's frame. Launches, protocol, toast, other and
// file activations go to the main page, which the frame keeps, so a later activation reaches
// the page that exists; the share target goes to its own page in the view the system opens.
#include <memory>
#include <string_view>

#include "platform/app/Application.h"
#include "platform/storage/ApplicationDataContainer.h"
#include "platform/ui/items/Frame.h"

namespace brivel {

class App : public platform::app::Application {
public:
    static constexpr std::string_view ShareTargetPageType = "ShareTargetPage";

    // Needs the application data configured.
    App();

    void OnSuspending(platform::app::Application& sender, platform::app::SuspendingEventArgs& e);
    static void TryEnablePrelaunch();
    // Clears the recently-used and future-access lists and, where supported, the jump list.
    static platform::core::FireAndForget ClearRUL();
    // The application's resources, package content (the acrylic brushes and styles the pages
    // look up), in place of any there were. Needs the calling view's window: the brushes draw
    // in it.
    static constexpr std::string_view ResourcesPath = "ms-appx:///Pages/AppResources.xaml";
    static void LoadResources();

    platform::storage::ApplicationDataContainer* localSettings = nullptr;
    bool _contentLoaded = false;

protected:
    void OnActivated(const std::shared_ptr<platform::app::IActivatedEventArgs>& args) override;
    void OnLaunched(const std::shared_ptr<platform::app::LaunchActivatedEventArgs>& e) override;
    void OnFileActivated(const std::shared_ptr<platform::app::FileActivatedEventArgs>& args) override;
    void OnShareTargetActivated(const std::shared_ptr<platform::app::ShareTargetActivatedEventArgs>& args) override;

private:
    void InitializeComponent();
    // The frame that is the calling view's window content, made and put there when there is none.
    static std::shared_ptr<platform::ui::Frame> RootFrame();
    // Navigates the calling view's frame to `pageType` and activates the window.
    static void ShowInitialPage(std::string_view pageType,
                                const std::shared_ptr<platform::app::IActivatedEventArgs>& args);
};

// The program's entry: the command line is the first activation.
class Program {
public:
    Program() = delete;
    // Prints the usage for "--help" and returns 0; otherwise starts the application and returns
    // when it has ended (on the headless backend: when its loop ran dry), 0 then.
    static int Main(int argc, char** argv);
};

}  // namespace brivel
