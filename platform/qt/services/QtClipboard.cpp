/*
 * Carries clipboard content between the program's data packages and Qt's QMimeData, in both
 * directions. SetContent turns a package view into mime data on the calling thread and hands it to
 * the clipboard on the GUI thread; GetContent reads the clipboard on the GUI thread and builds a
 * package from it. HTML changes form on the way: packages hold it with a header of byte offsets,
 * Qt holds the bare markup. Other formats pass under a prefixed mime name, which is stripped again
 * on reading.
 */
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QList>
#include <QMimeData>
#include <QObject>
#include <QUrl>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/qt/services/QtServiceBackends.h"
#include "platform/qt/services/QtServicesInternal.h"
#include "platform/storage/StorageFile.h"
#include "platform/storage/StorageFolder.h"
#include "platform/ui/services/Clipboard.h"

namespace platform::qt {

namespace {

using ui::StandardDataFormats;

// Private formats travel under a prefix of ours so that other programs' formats stay out.
constexpr std::string_view PrivateFormatPrefix = "application/x-brivel-format.";

// Reads the decimal number right after the first occurrence of key. Missing digits, overflow or an
// offset past the end give nullopt; an offset equal to the size is allowed, and substr then yields
// an empty string. Leading zeros are fine: "StartFragment:0000000137" gives 137.
std::optional<std::size_t> HeaderOffset(std::string_view html, std::string_view key) {
    const auto at = html.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    std::size_t value = 0;
    const char* begin = html.data() + at + key.size();
    const auto [end, error] = std::from_chars(begin, html.data() + html.size(), value);
    if (error != std::errc() || end == begin || value > html.size()) return std::nullopt;
    return value;
}

// The markup of the clipboard's HTML format: the fragment its header points at.
std::string FragmentOf(const std::string& html) {
    // The offsets count bytes, so the cut is made on the std::string before any conversion to
    // QString's UTF-16. Without a usable fragment pair it falls back to everything from StartHTML,
    // and without that to the whole input.
    const auto start = HeaderOffset(html, "StartFragment:");
    const auto end = HeaderOffset(html, "EndFragment:");
    if (start && end && *start <= *end) return html.substr(*start, *end - *start);
    if (const auto startHtml = HeaderOffset(html, "StartHTML:")) return html.substr(*startHtml);
    return html;
}

// Markup in the clipboard's HTML format, with its header.
std::string WithHtmlHeader(const std::string& fragment) {
    // Each offset is padded to ten digits, which keeps the header's length the same whatever the
    // values. That lets the first snprintf, with zeros, measure the header before the real offsets
    // are known.
    constexpr const char* header =
        "Version:0.9\r\nStartHTML:%010zu\r\nEndHTML:%010zu\r\nStartFragment:%010zu\r\nEndFragment:%010zu\r\n";
    const std::string prefix = "<html><body><!--StartFragment-->";
    const std::string suffix = "<!--EndFragment--></body></html>";
    char probe[160];
    const auto headerSize = static_cast<std::size_t>(std::snprintf(probe, sizeof probe, header, std::size_t{0}, std::size_t{0}, std::size_t{0}, std::size_t{0}));
    // For an 8-byte fragment: the header takes 105 bytes, so StartHTML is 105; the 32-byte prefix
    // puts StartFragment at 137, EndFragment at 145, and the 32-byte suffix puts EndHTML at 177.
    const std::size_t startHtml = headerSize;
    const std::size_t startFragment = startHtml + prefix.size();
    const std::size_t endFragment = startFragment + fragment.size();
    const std::size_t endHtml = endFragment + suffix.size();
    char text[160];
    std::snprintf(text, sizeof text, header, startHtml, endHtml, startFragment, endFragment);
    return std::string(text) + prefix + fragment + suffix;
}

// The caller owns the result until it passes it to the clipboard. A format whose data cannot be
// had is left out and the rest still go.
QMimeData* ToMime(const ui::DataPackageView& view) {
    auto mime = std::make_unique<QMimeData>();
    // Web links and storage items both end up here, because setUrls replaces the whole list and so
    // may be called just once, after the loop.
    QList<QUrl> urls;
    bool hasText = false;
    for (const auto& format : view.AvailableFormats()) {
        if (format == StandardDataFormats::Text()) {
            if (auto text = detail::Wait(view.GetTextAsync())) {
                mime->setText(QString::fromStdString(*text));
                hasText = true;
            }
        } else if (format == StandardDataFormats::WebLink()) {
            if (auto link = detail::Wait(view.GetWebLinkAsync()))
                urls.push_back(QUrl(QString::fromStdString(link->AbsoluteUri())));
        } else if (format == StandardDataFormats::Html()) {
            if (auto html = detail::Wait(view.GetHtmlFormatAsync())) mime->setHtml(QString::fromStdString(FragmentOf(*html)));
        } else if (format == StandardDataFormats::StorageItems()) {
            if (auto items = detail::Wait(view.GetStorageItemsAsync()))
                for (const auto& item : *items)
                    if (item) urls.push_back(QUrl::fromLocalFile(QString::fromStdString(item->Path())));
        } else if (auto bytes = detail::Wait(view.GetDataAsync(format))) {
            // A format named "chart" is stored as "application/x-brivel-format.chart"; FromMime
            // takes the prefix off again.
            mime->setData(QString::fromStdString(std::string(PrivateFormatPrefix) + format),
                          QByteArray(reinterpret_cast<const char*>(bytes->data()), static_cast<qsizetype>(bytes->size())));
        }
    }
    if (!urls.isEmpty()) {
        mime->setUrls(urls);
        // Programs that read only text still get the address.
        if (!hasText) mime->setText(urls.front().toString());
    }
    // The clipboard takes it over on the GUI thread.
    if (auto* app = QCoreApplication::instance()) mime->moveToThread(app->thread());
    return mime.release();
}

// Null mime data gives an empty package. The data is copied out in full, since the clipboard keeps
// ownership of mime.
ui::DataPackageView FromMime(const QMimeData* mime) {
    ui::DataPackage package;
    if (!mime) return package.GetView();
    if (mime->hasText()) package.SetText(mime->text().toStdString());
    if (mime->hasHtml()) package.SetHtmlFormat(WithHtmlHeader(mime->html().toStdString()));
    if (mime->hasUrls()) {
        const auto urls = mime->urls();
        std::vector<std::shared_ptr<storage::IStorageItem>> items;
        // The URLs become storage items when all are local files. A single remote one ends the
        // loop, drops the items gathered so far, and the first URL of the list is offered as a web
        // link instead.
        bool allLocal = !urls.isEmpty();
        for (const auto& url : urls) {
            if (!url.isLocalFile()) {
                allLocal = false;
                break;
            }
            const std::filesystem::path path = url.toLocalFile().toStdString();
            // With an error code, a path that is missing or unreadable does not throw here; it
            // counts as a file.
            std::error_code error;
            if (std::filesystem::is_directory(path, error))
                items.push_back(std::make_shared<storage::StorageFolder>(path));
            else
                items.push_back(std::make_shared<storage::StorageFile>(path));
        }
        if (allLocal)
            package.SetStorageItems(std::move(items));
        else if (auto uri = core::Uri::TryCreate(urls.front().toString().toStdString()))
            package.SetWebLink(*uri);
    }
    for (const auto& format : mime->formats()) {
        const auto name = format.toStdString();
        // Skips other programs' formats, and a bare prefix that would leave an empty name.
        if (!name.starts_with(PrivateFormatPrefix) || name.size() == PrivateFormatPrefix.size()) continue;
        const auto bytes = mime->data(format);
        try {
            package.SetData(name.substr(PrivateFormatPrefix.size()),
                            std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        } catch (...) {
            // A name another program made up that the model does not take.
        }
    }
    return package.GetView();
}

class QtClipboard final : public ui::ClipboardBackend {
public:
    QtClipboard() {
        auto* clipboard = QGuiApplication::clipboard();
        // The watcher is the connection's context object: destroying it with the backend ends the
        // notifications.
        watcher_ = std::make_unique<QObject>();
        QObject::connect(clipboard, &QClipboard::dataChanged, watcher_.get(),
                         [] { detail::RaiseFromPool(ui::Clipboard::ContentChanged, "Clipboard.ContentChanged"); });
    }

    void SetContent(std::optional<ui::DataPackageView> content) override {
        // The package's data is read here, off the GUI thread's queue.
        QMimeData* mime = content ? ToMime(*content) : nullptr;
        // setMimeData takes ownership of mime. No content at all clears the clipboard.
        detail::RunOnGui([mime] {
            if (mime)
                QGuiApplication::clipboard()->setMimeData(mime);
            else
                QGuiApplication::clipboard()->clear();
        });
    }

    ui::DataPackageView GetContent() override {
        ui::DataPackageView view;
        // The lambda writes to a local by reference, so this relies on RunOnGui returning after
        // the lambda has run.
        detail::RunOnGui([&view] { view = FromMime(QGuiApplication::clipboard()->mimeData()); });
        return view;
    }

    // The desktop's clipboard manager takes the content over when the program ends.
    void Flush() override {}

private:
    std::unique_ptr<QObject> watcher_;
};

}  // namespace

// The returned function keeps the backend alive and uninstalls that same object.
std::function<void()> InstallQtClipboard() {
    auto backend = std::make_shared<QtClipboard>();
    ui::InstallClipboardBackend(backend);
    return [backend] { ui::UninstallClipboardBackend(backend); };
}

}  // namespace platform::qt
