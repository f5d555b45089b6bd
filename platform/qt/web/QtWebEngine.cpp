#include "platform/qt/web/QtWebEngine.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QPointer>
#include <QStringList>
#include <QUuid>
#include <QWebChannel>
#include <QWebEngineDownloadRequest>
#include <QShortcut>
#include <QWebEngineFullScreenRequest>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNotification>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineQuotaRequest>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/Package.h"
#include "platform/core/Errors.h"
#include "platform/qt/printing/QtPrinting.h"
#include "platform/qt/web/QtDownloads.h"
#include "platform/qt/web/QtWebBridge.h"
#include "platform/qt/web/WebViewWidget.h"
#include "platform/storage/StorageFile.h"
#include "platform/web/PageAccess.h"
#include "platform/web/UrlMonikerSession.h"
#include "platform/web/WebNotification.h"
#include "platform/web/WebView.h"

namespace platform::qt {

using core::Uri;
using web::WebErrorStatus;
using web::WebView;

namespace {

constexpr const char* PackageScheme = "ms-appx-web";
constexpr const char* DataScheme = "ms-appdata";

QString Q(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string S(const QString& text) { return text.toUtf8().toStdString(); }

// Qt needs a host in these schemes: hostless addresses get the package's identity as host.
QUrl ToQtUrl(const Uri& uri) {
    const std::string& scheme = uri.SchemeName();
    if ((scheme == PackageScheme || scheme == DataScheme) && uri.Host().empty()) {
        const std::string& text = uri.AbsoluteUri();
        const std::string hostless = scheme + ":///";
        if (text.compare(0, hostless.size(), hostless) == 0)
            return QUrl(Q(scheme + "://" + std::string(app::PackageIdentityName) + "/" + text.substr(hostless.size())));
    }
    return QUrl(Q(uri.AbsoluteUri()));
}

// The address as the platform reports it: package pages in the identity form, data files hostless.
std::optional<Uri> FromQtUrl(const QUrl& url) {
    if (url.isEmpty() || url.scheme() == QLatin1String("data")) return std::nullopt;
    std::string text = S(url.toString(QUrl::FullyEncoded));
    const std::string dataPrefix = std::string(DataScheme) + "://" + std::string(app::PackageIdentityName) + "/";
    if (text.compare(0, dataPrefix.size(), dataPrefix) == 0) text = std::string(DataScheme) + ":///" + text.substr(dataPrefix.size());
    auto uri = Uri::TryCreate(text);
    if (!uri) return std::nullopt;
    return web::ToIdentityForm(*uri);
}

// Chromium's net error codes that the platform has a status for.
WebErrorStatus FromNetError(int code) {
    switch (code) {
        case -3: return WebErrorStatus::OperationCanceled;          // ABORTED
        case -6: return WebErrorStatus::NotFound;                   // FILE_NOT_FOUND (our schemes)
        case -10: return WebErrorStatus::Forbidden;                 // ACCESS_DENIED (our schemes)
        case -7: case -118: return WebErrorStatus::Timeout;         // TIMED_OUT, CONNECTION_TIMED_OUT
        case -100: return WebErrorStatus::Disconnected;             // CONNECTION_CLOSED
        case -101: return WebErrorStatus::ConnectionReset;
        case -102: return WebErrorStatus::CannotConnect;            // CONNECTION_REFUSED
        case -103: return WebErrorStatus::ConnectionAborted;
        case -104: return WebErrorStatus::CannotConnect;            // CONNECTION_FAILED
        case -105: case -137: return WebErrorStatus::HostNameNotResolved;
        case -106: return WebErrorStatus::Disconnected;             // INTERNET_DISCONNECTED
        case -109: return WebErrorStatus::ServerUnreachable;        // ADDRESS_UNREACHABLE
        case -200: return WebErrorStatus::CertificateCommonNameIsIncorrect;
        case -201: return WebErrorStatus::CertificateExpired;
        case -202: case -207: return WebErrorStatus::CertificateIsInvalid;
        case -203: return WebErrorStatus::CertificateContainsErrors;
        case -206: return WebErrorStatus::CertificateRevoked;
        case -310: return WebErrorStatus::RedirectFailed;           // TOO_MANY_REDIRECTS
        case -320: case -324: return WebErrorStatus::ErrorHttpInvalidServerResponse;
        default: return WebErrorStatus::Unknown;
    }
}

// Main-frame loads of these never pass through acceptNavigationRequest.
bool CommitsUnasked(const QUrl& url) { return url.scheme() == QLatin1String("about"); }

// JSON text of a string: a safe script literal whatever the text holds.
QString ScriptLiteral(const QString& text) {
    QString json = QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact));
    return json.mid(1, json.size() - 2);
}

// The key of the value a program script's failure comes back as; no script of the program
// answers with an object that has it.
const QString ScriptFailureKey = QStringLiteral("\u0001brivel-script-failure");

// The text of a script's value, as String(value) gives it, with undefined (and null, which the
// engine hands over alike) as the empty text.
QString ScriptText(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::UnknownType: case QMetaType::Nullptr: return {};
        case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QMetaType::Double: case QMetaType::Float: case QMetaType::Int: case QMetaType::LongLong:
        case QMetaType::UInt: case QMetaType::ULongLong: {
            const double number = value.toDouble();
            if (std::isnan(number)) return QStringLiteral("NaN");
            if (std::isinf(number)) return number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
            if (number == std::trunc(number) && std::fabs(number) < 9007199254740992.0)
                return QString::number(static_cast<qlonglong>(number));
            char text[32];
            const auto end = std::to_chars(text, text + sizeof text, number).ptr;
            return QString::fromLatin1(text, static_cast<qsizetype>(end - text));
        }
        case QMetaType::QVariantList: {
            QStringList items;
            for (const QVariant& item : value.toList()) items.append(ScriptText(item));
            return items.join(QLatin1Char(','));
        }
        case QMetaType::QVariantMap: return QStringLiteral("[object Object]");
        default: return value.toString();
    }
}

web::ScriptValue ToScriptValue(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Bool: return value.toBool();
        case QMetaType::Double: case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
        case QMetaType::ULongLong: case QMetaType::Float: return value.toDouble();
        case QMetaType::QString: return S(value.toString());
        default: return std::monostate{};
    }
}

// Who asked: nobody (the program's own navigation), a built-in page, or any other document
// (an opaque origin reads "null").
web::Requester RequesterOf(const QUrl& initiator) {
    if (initiator.isEmpty()) return web::Requester::Program;
    const auto origin = Uri::TryCreate(S(initiator.toString(QUrl::FullyEncoded)));
    return origin ? web::RequesterOf(*origin) : web::Requester::OtherPage;
}

// Serves package content and the files the user opened to those who may have them (PageAccess),
// never anything outside their folders (StorageFile's resolution rejects ".." and symbolic
// links that lead out).
class AppSchemeHandler final : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;

    void requestStarted(QWebEngineUrlRequestJob* job) override {
        // The text as requested, so the resolver sees any escape attempt as written.
        const auto uri = Uri::TryCreate(S(job->requestUrl().toString(QUrl::FullyEncoded)));
        if (!uri) return job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        if (!web::MayServe(*uri, RequesterOf(job->initiator()))) {
            // What nobody is served is not there; what the asker may not have is denied to it.
            const bool servable = web::MayServe(*uri, web::Requester::Program);
            return job->fail(servable ? QWebEngineUrlRequestJob::RequestDenied : QWebEngineUrlRequestJob::UrlNotFound);
        }
        QPointer<QWebEngineUrlRequestJob> guarded(job);
        QPointer<AppSchemeHandler> self(this);
        auto lookup = storage::StorageFile::GetFileFromApplicationUriAsync(*uri);
        lookup.Completed([guarded, self, handler = this](const core::IAsyncOperation<storage::StorageFile>& op,
                                                         core::AsyncStatus status) {
            auto error = QWebEngineUrlRequestJob::RequestFailed;
            std::string path;
            QByteArray body;
            bool ok = false;
            if (status == core::AsyncStatus::Completed) {
                path = op.GetResults().FileSystemPath().string();
                std::ifstream in(path, std::ios::binary);
                if (in) {
                    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                    body = QByteArray(data.data(), static_cast<qsizetype>(data.size()));
                    ok = true;
                } else {
                    error = QWebEngineUrlRequestJob::UrlNotFound;
                }
            } else {
                try {
                    const auto code = op.ErrorCode();
                    if (code == core::E_FileNotFound) error = QWebEngineUrlRequestJob::UrlNotFound;
                    else if (code == core::E_AccessDenied) error = QWebEngineUrlRequestJob::RequestDenied;
                    else if (code == core::E_InvalidArg) error = QWebEngineUrlRequestJob::UrlNotFound;
                } catch (...) {
                }
            }
            QMetaObject::invokeMethod(handler, [guarded, self, ok, error, path, body] {
                if (!self || !guarded) return;
                if (!ok) return guarded->fail(error);
                const QString mime = QMimeDatabase().mimeTypeForFile(Q(path), QMimeDatabase::MatchExtension).name();
                auto* buffer = new QBuffer(guarded);
                buffer->setData(body);
                buffer->open(QIODevice::ReadOnly);
                guarded->reply(mime.toUtf8(), buffer);
            }, Qt::QueuedConnection);
        });
    }
};

class QtPageEngine;

// Lets the engine decide every main-frame navigation and catch new windows.
class Page final : public QWebEnginePage {
public:
    Page(QWebEngineProfile* profile, QtPageEngine& engine, QObject* parent)
        : QWebEnginePage(profile, parent), engine_(engine) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    QtPageEngine& engine_;
};

// A page that only learns the address a new window would open, then goes away.
class NewWindowPage final : public QWebEnginePage {
public:
    NewWindowPage(QWebEngineProfile* profile, std::function<void(const QUrl&)> opened)
        : QWebEnginePage(profile, profile), opened_(std::move(opened)) {}

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (isMainFrame && opened_) {
            auto opened = std::move(opened_);
            opened_ = {};
            opened(url);
            deleteLater();
        }
        return false;
    }

private:
    std::function<void(const QUrl&)> opened_;
};

struct Shared {
    QWebEngineProfile* profile = nullptr;
    QString channelScript;  // qwebchannel.js
    std::map<QWebEnginePage*, QtPageEngine*> engines;
    std::uint32_t nextPermissionId = 1;
};

Shared& State() {
    static Shared shared;
    return shared;
}

class QtPageEngine final : public web::WebEngine {
public:
    explicit QtPageEngine(WebView& view) : view_(view) {
        widget_ = new QWebEngineView();
        widget_->setContextMenuPolicy(Qt::NoContextMenu);
        // The engine owns the page: the widget may go first with the window it was placed in.
        page_ = new Page(State().profile, *this, nullptr);
        widget_->setPage(page_);
        channel_ = new QWebChannel(page_);
        bridge_ = new detail::QtWebBridge(
            [this](const QString& object, const QString& method, const QVariantList& arguments) {
                CallObject(object, method, arguments);
            },
            [this](const QString& what) { Milestone(what); }, page_);
        channel_->registerObject(QStringLiteral("brivelBridge"), bridge_);
        page_->setWebChannel(channel_);
        State().engines[page_] = this;
        InstallShim();
        InstallFrameReporter();

        QObject::connect(page_, &QWebEnginePage::loadingChanged, page_,
                         [this](const QWebEngineLoadingInfo& info) { LoadingChanged(info); });
        // A page element may ask for full screen (a video's button); the program decides what the
        // window does about it.
        page_->settings()->setAttribute(QWebEngineSettings::FullScreenSupportEnabled, true);
        // Escape takes a page out of its full screen, as in any browser; it is the page's own key
        // otherwise.
        auto* leave = new QShortcut(QKeySequence(Qt::Key_Escape), widget_.data());
        QObject::connect(leave, &QShortcut::activated, page_, [this] {
            if (page_) page_->triggerAction(QWebEnginePage::ExitFullScreen);
        });
        leave->setContext(Qt::WidgetWithChildrenShortcut);
        leave->setEnabled(false);
        QObject::connect(page_, &QWebEnginePage::fullScreenRequested, page_,
                         [this, escape = QPointer<QShortcut>(leave)](QWebEngineFullScreenRequest request) {
                             request.accept();
                             if (escape) escape->setEnabled(request.toggleOn());
                             view_.ReportContainsFullScreenElement(request.toggleOn());
                         });
        QObject::connect(page_, &QWebEnginePage::featurePermissionRequested, page_,
                         [this](const QUrl& origin, QWebEnginePage::Feature feature) { Permission(origin, feature); });
        QObject::connect(page_, &QWebEnginePage::quotaRequested, page_,
                         [this](QWebEngineQuotaRequest request) { Quota(std::move(request)); });
    }

    ~QtPageEngine() override { ReleasePage(); }

    // A page must go before the profile it was made with. When the program ends, something (pending
    // work, an open menu) may still hold the view while the profile goes with the application:
    // its page goes first, and the view then does nothing.
    void ReleasePage() {
        if (!page_) return;
        State().engines.erase(page_);
        delete widget_.data();
        delete page_;  // with its channel and bridge
        page_ = nullptr;
    }

    QWebEngineView* Widget() const noexcept { return widget_.data(); }

    void Navigate(const Uri& uri) override {
        if (!page_) return;
        const QUrl target = ToQtUrl(uri);
        Ask(uri, target, [this, target] { page_->load(target); });
    }

    // Qt loads only into a new entry (and no document may take itself to the program's own
    // pages): the entry replaced stays in the engine's history, which the view's history then
    // passes over.
    void NavigateReplacing(const Uri& uri) override {
        if (!page_) return;
        auto* history = page_->history();
        std::optional<Entry> replaced;
        if (history->count() > 0) replaced = Entry{history->currentItemIndex(), history->currentItem().url()};
        const QUrl target = ToQtUrl(uri);
        Ask(uri, target, [this, target, replaced] {
            replacing_ = replaced;
            page_->load(target);
        });
    }

    void NavigateToString(const std::string& html) override {
        if (!page_) return;
        Ask(std::nullopt, QUrl(), [this, text = Q(html)] { page_->setHtml(text); });
    }

    bool CanGoBack() const override { return Neighbour(-1).has_value(); }
    bool CanGoForward() const override { return Neighbour(+1).has_value(); }
    void GoBack() override { GoTo(Neighbour(-1)); }
    void GoForward() override { GoTo(Neighbour(+1)); }
    void Refresh() override {
        if (!page_ || page_->url().isEmpty()) return;
        const QUrl target = page_->url();
        Ask(FromQtUrl(target), target, [this] { page_->triggerAction(QWebEnginePage::Reload); });
    }

    void Stop() override {
        if (!loading_) return;
        if (!issued_) {
            // Still waiting for the handlers' verdict: the navigation ends here.
            ++generation_;
            loading_ = false;
            view_.ReportNavigationCompleted({pending_, false, WebErrorStatus::OperationCanceled});
            pending_.reset();
            return;
        }
        if (page_) page_->triggerAction(QWebEnginePage::Stop);
    }

    std::optional<Uri> Source() const override {
        if (loading_ && pending_) return pending_;
        return shown_;
    }

    std::string DocumentTitle() const override { return page_ ? S(page_->title()) : std::string(); }

    core::IAsyncOperation<std::string> InvokeScriptAsync(const std::string& functionName,
                                                       const std::vector<std::string>& arguments) override {
        if (!page_)
            return core::MakeFailedOperation<std::string>(
                std::make_exception_ptr(core::HResultError(core::E_Fail, "the page is gone")));
        core::AsyncSource<std::string> source;
        if (functionName == "eval") {
            // Run as the page's eval would run it, but not through eval: a page whose content
            // security policy forbids eval would refuse every script of the program's (and
            // report each refusal to its site). The try statement's value is the script's.
            const QString script = QStringLiteral("try {\n%1\n} catch (e) { ({%2: String(e)}) }")
                                       .arg(arguments.empty() ? QString() : Q(arguments.front()), ScriptLiteral(ScriptFailureKey));
            page_->runJavaScript(script, QWebEngineScript::MainWorld, [source](const QVariant& result) {
                const QVariantMap map = result.toMap();
                if (result.typeId() == QMetaType::QVariantMap && map.contains(ScriptFailureKey))
                    source.SetFailure(std::make_exception_ptr(core::HResultError(
                        core::E_Fail, "the page script failed: " + S(map.value(ScriptFailureKey).toString()))));
                else
                    source.SetResult(S(ScriptText(result)));
            });
            return source.Operation();
        }
        QJsonArray args;
        for (const auto& argument : arguments) args.append(Q(argument));
        const QString call = QStringLiteral("var f = window[%1]; if (typeof f !== 'function') throw new TypeError('no such function');"
                                            " return f.apply(window, %2);")
                                 .arg(ScriptLiteral(Q(functionName)),
                                      QString::fromUtf8(QJsonDocument(args).toJson(QJsonDocument::Compact)));
        // Failures come back as a value so they differ from a script that returns nothing.
        const QString script = QStringLiteral(
                                   "(function(){try{var r=(function(){%1})();"
                                   "return {ok:true,value:r===undefined?'':String(r)};}"
                                   "catch(e){return {ok:false,value:String(e)};}})()")
                                   .arg(call);
        page_->runJavaScript(script, QWebEngineScript::MainWorld, [source](const QVariant& result) {
            const QVariantMap map = result.toMap();
            if (map.value(QStringLiteral("ok")).toBool())
                source.SetResult(S(map.value(QStringLiteral("value")).toString()));
            else
                source.SetFailure(std::make_exception_ptr(core::HResultError(
                    core::E_Fail, "the page script failed: " + S(map.value(QStringLiteral("value")).toString()))));
        });
        return source.Operation();
    }

    void AddWebAllowedObject(const std::string& name, std::shared_ptr<web::IWebAllowedObject> object) override {
        pendingObjects_[name] = std::move(object);
    }

    // --- from the page ---

    bool AcceptNavigation(const QUrl& url, QWebEnginePage::NavigationType type, bool isMainFrame) {
        if (!(isMainFrame && permitted_) && !DocumentMayGo(url, type)) return false;
        if (!isMainFrame) return true;
        if (permitted_) {
            permitted_ = false;
            Issued(url);
            return true;
        }
        if (type == QWebEnginePage::NavigationTypeRedirect && loading_) {
            pending_ = FromQtUrl(url);
            issuedUrl_ = url;
            return true;
        }
        // The engine keeps the network from documents of the program's own schemes: one that
        // replaces itself with a web address (the error page's refresh) is loaded by the program,
        // in its place.
        if (type == QWebEnginePage::NavigationTypeRedirect && page_ && web::IsProgramScheme(S(page_->url().scheme())) &&
            !web::IsProgramScheme(S(url.scheme()))) {
            if (const auto target = FromQtUrl(url)) NavigateReplacing(*target);
            return false;
        }
        // Re-issuing these would lose the history position, the form data or, for a page that
        // moves on by itself (location.replace, a refresh tag), its place in the history: they
        // are asked while they run.
        if (type == QWebEnginePage::NavigationTypeBackForward || type == QWebEnginePage::NavigationTypeFormSubmitted ||
            type == QWebEnginePage::NavigationTypeRedirect) {
            const auto generation = StartRecord(FromQtUrl(url));
            issued_ = true;
            TakeObjects();
            Issued(url);
            view_.ReportNavigationStarting(pending_, [this, generation](bool proceed) {
                if (!proceed && generation == generation_ && page_) page_->triggerAction(QWebEnginePage::Stop);
            });
            return true;
        }
        // The page's own navigation: asked first, then issued again when the handlers allow it.
        if (type == QWebEnginePage::NavigationTypeReload) {
            Ask(FromQtUrl(url), url, [this] { page_->triggerAction(QWebEnginePage::Reload); });
        } else {
            Ask(FromQtUrl(url), url, [this, url] { page_->load(url); });
        }
        return false;
    }

    QWebEnginePage* CreateWindow() {
        const auto referrer = shown_;
        const auto opener = DocumentRequester();
        auto* page = new NewWindowPage(State().profile, [this, referrer, opener](const QUrl& url) {
            // The program opens the window's address itself: a page may not send it where it may not go.
            if (!MayGo(opener, url)) return;
            view_.ReportNewWindowRequested(FromQtUrl(url), referrer, [](bool) {});
        });
        return page;
    }

private:
    // Who the document shown now is, as the one that asks for a navigation of its own.
    web::Requester DocumentRequester() const {
        const QUrl shown = page_ ? page_->url() : QUrl();
        const auto uri = shown.isEmpty() ? std::nullopt : Uri::TryCreate(S(shown.toString(QUrl::FullyEncoded)));
        return uri ? web::RequesterOf(*uri) : web::Requester::OtherPage;
    }

    static bool MayGo(web::Requester document, const QUrl& url) {
        if (!web::IsProgramScheme(S(url.scheme()))) return true;
        const auto target = Uri::TryCreate(S(url.toString(QUrl::FullyEncoded)));
        return target && web::MayNavigate(document, *target);
    }

    // The engine keeps web pages out of the program's schemes already; this holds for the rest
    // (opened files, redirects, the windows the program opens for a page). Going back, forward
    // or reloading stays in the history the user made.
    bool DocumentMayGo(const QUrl& url, QWebEnginePage::NavigationType type) const {
        if (type == QWebEnginePage::NavigationTypeBackForward || type == QWebEnginePage::NavigationTypeReload) return true;
        return MayGo(DocumentRequester(), url);
    }

    // An entry of the engine's history: its place and what it showed.
    struct Entry {
        int index = 0;
        QUrl url;
    };

    // Whether the entry at `index` is one a replacing navigation took the place of.
    bool Replaced(int index) const {
        auto* history = page_->history();
        for (const auto& entry : replaced_)
            if (entry.index == index && index < history->count() && history->itemAt(index).url() == entry.url) return true;
        return false;
    }
    // The nearest entry in the direction of `step` that has not been replaced.
    std::optional<int> Neighbour(int step) const {
        if (!page_) return std::nullopt;
        auto* history = page_->history();
        for (int index = history->currentItemIndex() + step; index >= 0 && index < history->count(); index += step)
            if (!Replaced(index)) return index;
        return std::nullopt;
    }
    void GoTo(std::optional<int> index) {
        if (!index) return;
        const QUrl target = page_->history()->itemAt(*index).url();
        Ask(FromQtUrl(target), target, [this, index = *index, target] {
            auto* history = page_->history();
            if (index < history->count() && history->itemAt(index).url() == target) history->goToItem(history->itemAt(index));
        });
    }
    // After a load: the entry a replacing navigation left behind is passed over from now on;
    // those the history no longer holds (new pages dropped them) are forgotten.
    void NoteReplaced() {
        auto* history = page_->history();
        if (replacing_ && history->currentItemIndex() == replacing_->index + 1) replaced_.push_back(*replacing_);
        replacing_.reset();
        std::erase_if(replaced_, [history](const Entry& entry) {
            return entry.index >= history->count() || history->itemAt(entry.index).url() != entry.url;
        });
    }

    std::uint64_t StartRecord(std::optional<Uri> uri) {
        replacing_.reset();
        loading_ = true;
        issued_ = false;
        contentReported_ = false;
        domReported_ = false;
        started_ = false;
        pending_ = std::move(uri);
        return ++generation_;
    }

    // `target` is what the engine will load (empty for a text).
    void Ask(std::optional<Uri> uri, QUrl target, std::function<void()> issue) {
        const auto generation = StartRecord(std::move(uri));
        view_.ReportNavigationStarting(pending_, [this, generation, target = std::move(target), issue = std::move(issue)](bool proceed) {
            if (generation != generation_ || !page_) return;
            if (!proceed) {
                loading_ = false;
                pending_.reset();
                return;
            }
            issued_ = true;
            // The engine loads "about:" addresses without asking the page: there is no request
            // to let through, and the one after it must be asked again.
            if (CommitsUnasked(target))
                Issued(target);
            else
                permitted_ = true;
            // Setting it, even unchanged, sends the whole set of the page's preferences to the
            // renderer again while the navigation starts: only a change is passed on.
            const bool scripts = view_.Settings().IsJavaScriptEnabled();
            if (page_->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled) != scripts)
                page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, scripts);
            TakeObjects();
            issue();
        });
    }

    // The objects offered so far belong to the page the navigation about to be issued makes. The
    // shim is replaced before the engine starts it: replaced while it runs, Qt may give the new
    // document the old shim, or both.
    void TakeObjects() {
        pageObjects_ = std::move(pendingObjects_);
        pendingObjects_.clear();
        InstallShim();
    }

    void Issued(const QUrl& url) {
        issuedUrl_ = url;
        started_ = true;
    }

    void InstallShim() {
        if (!page_) return;
        QJsonObject objects;
        for (const auto& [name, object] : pageObjects_) {
            QJsonArray methods;
            for (const auto& method : object->ScriptMethods()) methods.append(Q(method));
            objects.insert(Q(name), methods);
        }
        const QString listed = QString::fromUtf8(QJsonDocument(objects).toJson(QJsonDocument::Compact));
        // A shim replaced while a navigation runs (the page's own back, forward and form posts) may
        // run beside the old one in the new document: an unchanged shim is left alone, and the shim
        // itself keeps to one client.
        if (!shimObjects_.isNull() && listed == shimObjects_) return;
        shimObjects_ = listed;
        ++shimSerial_;
        // Joined, not formatted: neither part may be read as a placeholder.
        const QString shim = State().channelScript + QStringLiteral("\n;(function(){\n  var serial = ") +
                             QString::number(shimSerial_) + QStringLiteral(", objects = ") + listed +
                             QStringLiteral(R"JS(;
  // One channel client per document: a second client on the same transport would take the
  // replies the first one waits for. A newer shim takes the document's state over.
  var KEY = '__brivelBridgeState', state = window[KEY], first = !state;
  if (state && state.serial >= serial) return;
  if (first) {
    state = { serial: serial, queue: [], bridge: null };
    try {
      Object.defineProperty(window, KEY, { value: state });
    } catch (e) {
      return;
    }
  }
  state.serial = serial;
  (state.names || []).forEach(function(name) { if (!objects.hasOwnProperty(name)) delete window[name]; });
  state.names = Object.keys(objects);
  function send(o, m, a) { if (state.bridge) state.bridge.invoke(o, m, a); else state.queue.push([o, m, a]); }
  function plain(v) {
    if (v === undefined || v === null) return null;
    var t = typeof v;
    return (t === 'boolean' || t === 'number' || t === 'string') ? v : String(v);
  }
  Object.keys(objects).forEach(function(name) {
    var target = {};
    objects[name].forEach(function(method) {
      target[method] = function() { send(name, method, Array.prototype.map.call(arguments, plain)); };
    });
    window[name] = target;
  });
  if (!first) return;
  function milestone(what) { send('', what, []); }
  milestone('contentLoading');
  document.addEventListener('DOMContentLoaded', function() { milestone('domContentLoaded'); });
  function connect() {
    if (typeof qt === 'undefined' || !qt.webChannelTransport) { setTimeout(connect, 5); return; }
    var client = new QWebChannel(qt.webChannelTransport, function(channel) {
      state.bridge = channel.objects.brivelBridge;
      var pending = state.queue; state.queue = [];
      pending.forEach(function(c) {
        if (c[0] === '') state.bridge.milestone(c[1]); else state.bridge.invoke(c[0], c[1], c[2]);
      });
    });
    // The page's channel answers through the transport of the page's current document, so a reply
    // to the document before may arrive here: a reply nobody here waits for is dropped. (Replies
    // to the same number carry the same kind of data: the init's objects, or nothing for a call.)
    var handle = client.handleResponse;
    client.handleResponse = function(message) {
      if (typeof client.execCallbacks[message.id] === 'function') handle(message);
    };
  }
  connect();
})();
)JS");
        auto& scripts = page_->scripts();
        for (const auto& old : scripts.find(QStringLiteral("brivel-shim"))) scripts.remove(old);
        QWebEngineScript script;
        script.setName(QStringLiteral("brivel-shim"));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        script.setSourceCode(shim);
        scripts.insert(script);
    }

    // Sub-frames report their finished loads from an isolated world, where page script can neither
    // read the tag nor replace the console; the main frame's own load is LoadingChanged's.
    void InstallFrameReporter() {
        frameTag_ = QStringLiteral("brivel-frame:") + QUuid::createUuid().toString(QUuid::Id128) + QLatin1Char(':');
        const QString source = QStringLiteral("(function(){\n  var tag = ") + ScriptLiteral(frameTag_) +
                               QStringLiteral(R"JS(;
  if (window.top === window) return;
  window.addEventListener('load', function() {
    var href = String(document.location.href);
    if (href.indexOf('http:') === 0 || href.indexOf('https:') === 0 || href.indexOf('ms-app') === 0)
      console.debug(tag + href);
  });
})();
)JS");
        QWebEngineScript script;
        script.setName(QStringLiteral("brivel-frames"));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(true);
        script.setSourceCode(source);
        page_->scripts().insert(script);
    }

public:
    // True when the message was a frame's report (consumed, whether it counted or not).
    bool FrameMessage(const QString& message) {
        if (!message.startsWith(frameTag_)) return false;
        if (const auto uri = FromQtUrl(QUrl(message.mid(frameTag_.size()))))
            view_.ReportFrameNavigationCompleted({*uri, true, WebErrorStatus::Unknown});
        return true;
    }

private:
    void CallObject(const QString& name, const QString& method, const QVariantList& arguments) {
        if (name.isEmpty()) return Milestone(method);
        const auto found = pageObjects_.find(S(name));
        if (found == pageObjects_.end()) return;
        std::vector<web::ScriptValue> values;
        for (const auto& argument : arguments) values.push_back(ToScriptValue(argument));
        auto object = found->second;
        try {
            object->InvokeFromScript(S(method), values);
        } catch (...) {
            core::ReportUnhandledFailure("WebView exposed object", std::current_exception());
        }
    }

    void Milestone(const QString& what) {
        if (!loading_ || !started_) return;
        if (what == QLatin1String("contentLoading")) ReportContent();
        if (what == QLatin1String("domContentLoaded")) {
            ReportContent();
            ReportDom();
        }
    }

    void ReportContent() {
        if (contentReported_) return;
        contentReported_ = true;
        view_.ReportContentLoading(Reported());
    }
    void ReportDom() {
        if (domReported_) return;
        domReported_ = true;
        view_.ReportDOMContentLoaded(Reported());
    }
    std::optional<Uri> Reported() const { return pending_; }

    void LoadingChanged(const QWebEngineLoadingInfo& info) {
        // Only the end of the request the engine issued counts: a denied request also starts and
        // aborts, and a page left behind may report its abort late.
        if (!loading_ || !started_ || info.status() == QWebEngineLoadingInfo::LoadStartedStatus) return;
        // The engine may show another "about:" page than the one asked for (a blocked one is blank).
        const bool unasked = CommitsUnasked(issuedUrl_) && CommitsUnasked(info.url());
        if (info.url() != issuedUrl_ && !unasked) return;
        bool success = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
        WebErrorStatus status = WebErrorStatus::Unknown;
        const int code = info.errorCode();
        // Qt reports network failures as negative net errors in any domain, HTTP statuses as positive.
        if (!success && code < 0) {
            status = FromNetError(code);
        } else if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && code >= 400) {
            success = false;
            status = web::WebErrorStatusFromHttp(code);
        }
        if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) status = WebErrorStatus::OperationCanceled;
        const bool served = success || (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && code > 0);
        if (pending_ || !FromQtUrl(info.url())) {
            // Keep what was asked for (hostless data files, strings) unless the page moved on.
            if (pending_ && !unasked && info.url().isValid() && !info.url().isEmpty() &&
                info.url().scheme() != QLatin1String("data")) {
                if (auto moved = FromQtUrl(info.url())) pending_ = moved;
            }
        }
        if (served) {
            ReportContent();
            ReportDom();
        }
        const auto reported = pending_;
        shown_ = reported;
        loading_ = false;
        pending_.reset();
        NoteReplaced();
        view_.ReportNavigationCompleted({reported, success, success ? WebErrorStatus::Unknown : status});
    }

    void Permission(const QUrl& origin, QWebEnginePage::Feature feature) {
        web::WebViewPermissionType type;
        switch (feature) {
            case QWebEnginePage::Geolocation: type = web::WebViewPermissionType::Geolocation; break;
            case QWebEnginePage::MediaAudioCapture:
            case QWebEnginePage::MediaVideoCapture:
            case QWebEnginePage::MediaAudioVideoCapture: type = web::WebViewPermissionType::Media; break;
            case QWebEnginePage::MouseLock: type = web::WebViewPermissionType::PointerLock; break;
            case QWebEnginePage::Notifications: type = web::WebViewPermissionType::WebNotifications; break;
            case QWebEnginePage::DesktopVideoCapture:
            case QWebEnginePage::DesktopAudioVideoCapture: type = web::WebViewPermissionType::Screen; break;
            default: page_->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser); return;
        }
        QPointer<QWebEnginePage> page(page_);
        const auto uri = FromQtUrl(origin);
        // Answered from any thread, possibly long after the handlers.
        auto request = std::make_shared<web::WebViewPermissionRequest>(
            type, uri ? *uri : Uri("about:blank"), State().nextPermissionId++,
            [page, origin, feature](web::WebViewPermissionState state) {
                const auto policy = state == web::WebViewPermissionState::Allow ? QWebEnginePage::PermissionGrantedByUser
                                                                                 : QWebEnginePage::PermissionDeniedByUser;
                QMetaObject::invokeMethod(qApp, [page, origin, feature, policy] {
                    if (page) page->setFeaturePermission(origin, feature, policy);
                }, Qt::QueuedConnection);
            });
        view_.ReportPermissionRequested(request);
    }

    // Storage beyond the engine's quota is the unlimited-storage permission.
    void Quota(QWebEngineQuotaRequest request) {
        const auto uri = FromQtUrl(request.origin());
        auto answer = std::make_shared<QWebEngineQuotaRequest>(std::move(request));
        view_.ReportPermissionRequested(std::make_shared<web::WebViewPermissionRequest>(
            web::WebViewPermissionType::UnlimitedIndexedDBQuota, uri ? *uri : Uri("about:blank"),
            State().nextPermissionId++, [answer](web::WebViewPermissionState state) {
                QMetaObject::invokeMethod(qApp, [answer, state] {
                    if (state == web::WebViewPermissionState::Allow) answer->accept();
                    else answer->reject();
                }, Qt::QueuedConnection);
            }));
    }

public:
    // Content the engine downloads instead of showing: reported with what the engine holds of it.
    void Download(QWebEngineDownloadRequest* download, const Uri& uri, std::shared_ptr<void> hold) {
        view_.ReportUnviewableContentIdentified({uri, shown_, S(download->mimeType()), S(download->suggestedFileName())},
                                                std::move(hold));
    }

    // The page's origin, when it shows one.
    bool Shows(const QUrl& origin) const {
        return page_ && page_->url().adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                              QUrl::RemoveUserInfo) ==
                            origin.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                            QUrl::RemoveUserInfo);
    }
    std::shared_ptr<WebView> View() const {
        return std::static_pointer_cast<WebView>(view_.shared_from_this());
    }
    QWebEnginePage* PageOf() const { return page_; }

private:
    WebView& view_;
    QPointer<QWebEngineView> widget_;
    Page* page_ = nullptr;
    QWebChannel* channel_ = nullptr;
    detail::QtWebBridge* bridge_ = nullptr;

    std::uint64_t generation_ = 0;
    bool loading_ = false;    // a navigation is asked for or under way
    bool issued_ = false;     // ... and the engine runs it
    bool permitted_ = false;  // the next main-frame request is the one the handlers allowed
    std::optional<Entry> replacing_;  // the entry the navigation under way takes the place of
    std::vector<Entry> replaced_;     // entries the view's history passes over
    bool started_ = false;    // ... and the page has taken the request
    QUrl issuedUrl_;
    QString frameTag_;
    QString shimObjects_;  // the objects the installed shim offers, as listed in it
    std::uint64_t shimSerial_ = 0;
    bool contentReported_ = false;
    bool domReported_ = false;
    std::optional<Uri> pending_;
    std::optional<Uri> shown_;
    std::map<std::string, std::shared_ptr<web::IWebAllowedObject>> pendingObjects_;
    std::map<std::string, std::shared_ptr<web::IWebAllowedObject>> pageObjects_;
};

bool Page::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    return engine_.AcceptNavigation(url, type, isMainFrame);
}

QWebEnginePage* Page::createWindow(WebWindowType) { return engine_.CreateWindow(); }

void Page::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                    const QString& source) {
    if (engine_.FrameMessage(message)) return;
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

class QtWebEngineFactory final : public web::WebEngineFactory {
public:
    std::unique_ptr<web::WebEngine> CreateEngine(WebView& view) override { return std::make_unique<QtPageEngine>(view); }
};

void ApplyUserAgent(const std::string& agent) {
    QPointer<QWebEngineProfile> profile(State().profile);
    QMetaObject::invokeMethod(qApp, [profile, agent = Q(agent)] {
        if (profile && !agent.isEmpty()) profile->setHttpUserAgent(agent);
    }, Qt::QueuedConnection);
}

}  // namespace

void RegisterQtWebSchemes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    // Local schemes: no web page may load them or take a frame or window to them; the engine
    // refuses that before any request is made. Application data is shown in opaque origins, so
    // an opened file is cross-origin with every other document and keeps no storage.
    const QWebEngineUrlScheme::Flags local = QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme;
    const std::pair<const char*, QWebEngineUrlScheme::Flags> schemes[] = {
        {PackageScheme, local | QWebEngineUrlScheme::CorsEnabled},
        {DataScheme, local | QWebEngineUrlScheme::NoAccessAllowed},
    };
    for (const auto& [name, flags] : schemes) {
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(flags);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

void InstallQtWebEngine() {
    auto& state = State();
    if (!state.profile) {
        // Off the record: nothing of the web's state is kept between runs.
        state.profile = new QWebEngineProfile(qApp);
        auto* handler = new AppSchemeHandler(state.profile);
        state.profile->installUrlSchemeHandler(PackageScheme, handler);
        state.profile->installUrlSchemeHandler(DataScheme, handler);
        QFile channel(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        if (channel.open(QIODevice::ReadOnly)) state.channelScript = QString::fromUtf8(channel.readAll());
        QObject::connect(state.profile, &QWebEngineProfile::downloadRequested, state.profile,
                         [](QWebEngineDownloadRequest* download) {
                             const auto uri = FromQtUrl(download->url());
                             if (!uri) return download->cancel();
                             // Held for a download of the program's; one nobody reports goes again.
                             auto hold = detail::HoldDownload(download, *uri);
                             const auto found = State().engines.find(download->page());
                             if (hold && found != State().engines.end()) found->second->Download(download, *uri, std::move(hold));
                         });
        detail::InstallQtDownloads([]() -> QWebEnginePage* {
            const auto& engines = State().engines;
            return engines.empty() ? nullptr : engines.begin()->second->PageOf();
        });
        // Only origins the user allowed reach this (the engine asks first).
        state.profile->setNotificationPresenter([](std::unique_ptr<QWebEngineNotification> shown) {
            std::shared_ptr<QWebEngineNotification> notification(shown.release(),
                                                                 [](QWebEngineNotification* gone) { gone->deleteLater(); });
            const auto origin = FromQtUrl(notification->origin());
            if (!origin) return;
            std::shared_ptr<WebView> view;
            for (const auto& [page, engine] : State().engines)
                if (engine->Shows(notification->origin())) {
                    view = engine->View();
                    break;
                }
            web::ShowWebNotification(view, {*origin, S(notification->title()), S(notification->message()),
                                            S(notification->tag())},
                                     [notification] {
                                         QMetaObject::invokeMethod(qApp, [notification] { notification->click(); },
                                                                   Qt::QueuedConnection);
                                     });
            notification->show();
        });
        web::UrlMonikerSession::SetDefaultUserAgent(S(state.profile->httpUserAgent()));
        std::string agent;
        if (web::UrlMkGetSessionOption(web::URLMON_OPTION_USERAGENT, agent) == core::S_Ok)
            state.profile->setHttpUserAgent(Q(agent));
        web::UrlMonikerSession::Changed().Add([](const std::string& changed) { ApplyUserAgent(changed); });
    }
    web::InstallWebEngineFactory(std::make_shared<QtWebEngineFactory>());
    static bool releaseConnected = false;
    if (!releaseConnected) {
        releaseConnected = true;
        // When the loop has ended, while every window still stands: nothing runs pages any more.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, state.profile, [] {
            std::vector<QtPageEngine*> live;
            for (const auto& [page, engine] : State().engines) live.push_back(engine);
            for (auto* engine : live) engine->ReleasePage();
        });
    }
    // What is printed is a web view's page: printing comes with the engine.
    InstallQtPrinting();
}

QWidget* WebViewWidget(web::WebView& view) {
    auto* engine = dynamic_cast<QtPageEngine*>(view.Engine());
    return engine ? engine->Widget() : nullptr;
}

}  // namespace platform::qt
