#pragma once
// The page of a share to the program: it shows only that the share is being taken, hands one
// item of what was shared to the main window through the program's own "brivel:" address (a
// value set targeted at this package), and reports how the share ended.
#include <memory>
#include <string_view>

#include "platform/app/ActivatedEventArgs.h"
#include "platform/core/Async.h"
#include "platform/core/ValueSet.h"
#include "platform/ui/services/DataPackage.h"
#include "platform/ui/items/Page.h"

namespace brivel {

class ShareTargetPage : public platform::ui::Page {
    struct Key {
        explicit Key() = default;
    };

public:
    static constexpr std::string_view PageTypeName = "ShareTargetPage";
    static constexpr std::string_view MarkupPath = "ms-appx:///Pages/ShareTargetPage.xaml";

    static std::shared_ptr<ShareTargetPage> Create();
    explicit ShareTargetPage(Key) {}
    std::string_view TypeName() const override { return PageTypeName; }

    // The item the main window opens: "html" (the web link of shared HTML), else "filePath" (the
    // first shared file), else "link"; an empty set for anything else.
    static platform::core::IAsyncOperation<platform::core::ValueSet> ValueSetOf(platform::ui::DataPackageView data);

    bool _contentLoaded = false;

protected:
    void OnNavigatedTo(platform::ui::NavigationEventArgs& e) override;

private:
    void InitializeComponent();
    static platform::core::FireAndForget Share(std::shared_ptr<platform::app::ShareTargetActivatedEventArgs> shareArgs);
};

}  // namespace brivel
