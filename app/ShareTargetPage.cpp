/*
 * Receives an item shared from another app and passes it on by launching the app's own protocol
 * with the item in a value set. OnNavigatedTo lets only share activations through, ValueSetOf
 * reduces the shared data to at most one entry, and Share launches and then reports either
 * completion or an error.
 */
#include "app/ShareTargetPage.h"

#include <exception>

#include "platform/app/Package.h"
#include "platform/core/Uri.h"
#include "platform/system/Launcher.h"
#include "platform/ui/markup/MarkupLoader.h"

namespace brivel {

namespace app = platform::app;
namespace core = platform::core;
namespace ui = platform::ui;

std::shared_ptr<ShareTargetPage> ShareTargetPage::Create() {
    auto page = ui::Make<ShareTargetPage>(Key{});
    // Has to follow Make: loading calls shared_from_this, which needs a shared pointer that
    // already owns the page.
    page->InitializeComponent();
    return page;
}

void ShareTargetPage::InitializeComponent() {
    if (_contentLoaded) return;
    _contentLoaded = true;
    // The markup names nothing and handles nothing.
    ui::markup::MarkupLoader::LoadPage(std::static_pointer_cast<ui::DependencyObject>(shared_from_this()), MarkupPath,
                                       {});
}

void ShareTargetPage::OnNavigatedTo(ui::NavigationEventArgs& e) {
    Page::OnNavigatedTo(e);
    const auto activation = app::ActivatedEventArgsOf(e.Parameter);
    if (!activation || activation->Kind() != app::ActivationKind::ShareTarget) return;
    if (auto shareArgs = std::dynamic_pointer_cast<app::ShareTargetActivatedEventArgs>(activation))
        Share(std::move(shareArgs));
}

// Takes the data by value, so the coroutine keeps its own copy while it is suspended.
core::IAsyncOperation<core::ValueSet> ShareTargetPage::ValueSetOf(ui::DataPackageView data) {
    using Formats = ui::StandardDataFormats;
    core::ValueSet values;
    if (data.Contains(Formats::Html())) {
        try {
            auto reading = data.GetWebLinkAsync();
            values.Insert("html", (co_await reading).AbsoluteUri());
            co_return values;
        } catch (const core::HResultError&) {
            // HTML without a web link: the other formats decide.
        }
    }
    if (data.Contains(Formats::StorageItems())) {
        auto reading = data.GetStorageItemsAsync();
        const auto items = co_await reading;
        // Only the first item is passed on: of three shared files, the first one's path. An empty
        // list leaves the set empty, and the launch still goes ahead.
        if (!items.empty() && items.front()) values.Insert("filePath", items.front()->Path());
    } else if (data.Contains(Formats::WebLink())) {
        auto reading = data.GetWebLinkAsync();
        values.Insert("link", (co_await reading).AbsoluteUri());
    }
    co_return values;
}

core::FireAndForget ShareTargetPage::Share(std::shared_ptr<app::ShareTargetActivatedEventArgs> shareArgs) {
    const auto operation = shareArgs->ShareOperation();
    std::string failure;
    try {
        auto reading = ValueSetOf(operation->Data());
        const core::ValueSet values = co_await reading;
        platform::system::LauncherOptions options;
        // Names this package as the target, so another app registered for the same scheme is not
        // chosen.
        options.TargetApplicationPackageFamilyName = app::Package::Current().Id().FamilyName();
        auto launching = platform::system::Launcher::LaunchUriAsync(core::Uri(std::string(app::PackageProtocolScheme) + ":"), options, values);
        if (co_await launching) {
            operation->ReportCompleted();
            co_return;
        }
        failure = "Brivel's window did not take the shared item";
    } catch (const std::exception& e) {
        // Copies the text, because the exception is gone once the handler ends.
        failure = e.what();
    }
    // Reported only once it is known: a share taken by nobody is no completed share.
    operation->ReportError(std::move(failure));
}

}  // namespace brivel
