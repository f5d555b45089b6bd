#pragma once
// The views of the headless backend: windows that exist only in memory. It records what the
// program asked of the window system (titles, title bar colours, full screen, shown views) and
// lets a test act as the window system and the user: activate, hide, resize and close windows,
// press keys, mouse buttons and back, and change the display and the compositor's abilities.
//
// Every action runs at once on the view's UI thread (as its current view); what the window
// system does in answer to the program (showing a window, entering full screen) arrives as
// queued work on the view's dispatcher, as a real window system's reports would.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Input.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/views/ApplicationView.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/CoreWindow.h"
#include "platform/ui/views/DisplayInformation.h"
#include "platform/ui/views/UIViewSettings.h"

namespace platform::headless {

struct ShownView {
    std::int32_t ViewId = 0;
    ui::ViewSizePreference Preference = ui::ViewSizePreference::Default;
    std::int32_t AnchorViewId = 0;  // 0 without an anchor
    ui::ViewSizePreference AnchorPreference = ui::ViewSizePreference::Default;
};

class HeadlessViews {
public:
    // A window's size until a test resizes it, in view pixels.
    static constexpr ui::Size DefaultWindowSize{1280, 720};

    // Installs the view backend on the installed HeadlessPlatform (std::logic_error without
    // one) and opens the main view on the platform's main dispatcher. Uninstalled, with every
    // view closed, when the returned object goes.
    static std::shared_ptr<HeadlessViews> Install();
    ~HeadlessViews();
    HeadlessViews(const HeadlessViews&) = delete;
    HeadlessViews& operator=(const HeadlessViews&) = delete;

    // A null view is the main view throughout.

    // What the program did.
    // Every title set, oldest first.
    std::vector<std::string> Titles(const ui::ViewPtr& view = nullptr) const;
    ui::ApplicationViewTitleBarColors TitleBarColors(const ui::ViewPtr& view = nullptr) const;
    bool IsExtendedIntoTitleBar(const ui::ViewPtr& view = nullptr) const;
    ui::ElementPtr TitleBarElement(const ui::ViewPtr& view = nullptr) const;
    // Whether the window system has the window in full screen.
    bool IsFullScreen(const ui::ViewPtr& view = nullptr) const;
    // Calls of Window.Activate.
    std::size_t ActivationRequests(const ui::ViewPtr& view = nullptr) const;
    // Every standalone show the program asked for, oldest first (also refused ones).
    std::vector<ShownView> ShownViews() const;

    // How the window system answers.
    void SetFullScreenAllowed(bool allowed);
    void SetShowStandaloneAnswer(bool shows);

    // The window system and the user. An activation deactivates the window that was active.
    void Activate(const ui::ViewPtr& view = nullptr,
                  ui::WindowActivationState state = ui::WindowActivationState::PointerActivated);
    void Deactivate(const ui::ViewPtr& view = nullptr);
    void Hide(const ui::ViewPtr& view = nullptr);
    void Show(const ui::ViewPtr& view = nullptr);
    void Resize(ui::Size size, const ui::ViewPtr& view = nullptr);
    void SetTitleBarHeight(double height, const ui::ViewPtr& view = nullptr);
    // The user closes the window: the view is consolidated and leaves CoreApplication::Views.
    void Close(const ui::ViewPtr& view);
    // Each returns whether the program handled the input.
    bool KeyDown(ui::VirtualKey key, const ui::ViewPtr& view = nullptr);
    bool KeyUp(ui::VirtualKey key, const ui::ViewPtr& view = nullptr);
    // Down then up; answers for the down.
    bool PressKey(ui::VirtualKey key, const ui::ViewPtr& view = nullptr);
    // The mouse's back (1) or forward (2) button.
    bool PressXButton(int button, const ui::ViewPtr& view = nullptr);
    bool PressPointer(const ui::PointerPoint& point, const ui::ViewPtr& view = nullptr);
    bool PressBack(const ui::ViewPtr& view = nullptr);

    // The device, for every view and every view opened later.
    ui::DisplayFacts Display() const;
    void SetDisplay(const ui::DisplayFacts& facts);
    void SetDiagonalSize(std::optional<double> inches);
    // The pixel density follows the scale.
    void SetResolutionScale(ui::ResolutionScale scale);
    void SetInteractionMode(ui::UserInteractionMode mode);
    void SetCompositionCapabilities(bool effectsSupported, bool effectsFast);
    // For one view only.
    void SetInteractionMode(const ui::ViewPtr& view, ui::UserInteractionMode mode);
    void SetCompositionCapabilities(const ui::ViewPtr& view, bool effectsSupported, bool effectsFast);

    struct Backend;

private:
    HeadlessViews() = default;
    std::shared_ptr<Backend> backend_;
};

}  // namespace platform::headless
