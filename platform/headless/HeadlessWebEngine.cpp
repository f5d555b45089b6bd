/*
 * Stands in for a browser engine: each view gets its own page engine, and all of them read one
 * network of test pages, refused hosts and script rules. A navigation goes from Start, once the
 * view lets it proceed, to Load, which finds the content, and on to Commit, which installs the
 * page, reports the loading steps and writes the history last. These steps are chained through
 * callbacks, so every load carries a generation number, and a step whose number is out of date
 * does nothing. The remaining methods let a test set up the network, read what a view recorded,
 * and raise events as a page would.
 */
#include "platform/headless/HeadlessWebEngine.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <utility>

#include "platform/storage/StorageFile.h"
#include "platform/web/PageAccess.h"
#include "platform/web/UrlMonikerSession.h"
#include "platform/web/WebNotification.h"

namespace platform::headless {

using core::Uri;
using web::WebErrorStatus;
using web::WebView;

// Held by shared_ptr, because the factory and every page engine it created use the same instance;
// a page or rule added later therefore also reaches views that already exist. `mutex` guards all
// the other members.
struct HeadlessWebEngine::Network {
    mutable std::mutex mutex;
    std::map<std::string, HeadlessWebPage> pages;
    std::set<std::string> refused;
    // Without `page` the rule applies on every page.
    struct Rule {
        HeadlessScriptRule rule;
        std::optional<std::string> page;
    };
    // The order is the priority: InvokeScriptAsync stops at the first rule that fits, so a broad
    // rule added early hides a narrower one added after it.
    std::vector<Rule> rules;
    std::uint32_t nextPermissionId = 1;
    // Origins whose pages may show notifications.
    std::set<std::string> notifying;
};

namespace {

// "scheme://host[:port]/", the part of an address that permissions are given to.
std::string OriginOf(const Uri& uri) {
    std::string origin = uri.SchemeName() + "://" + uri.Host();
    if (uri.Port() >= 0) origin += ":" + std::to_string(uri.Port());
    return origin + "/";
}

std::string WithoutFragment(const Uri& uri) {
    std::string text = uri.AbsoluteUri();
    if (const auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    return text;
}

// A plain text search: only the exact lower-case tag without attributes counts, and a page without
// it has an empty title.
std::string TitleOf(const std::string& html) {
    const auto open = html.find("<title>");
    if (open == std::string::npos) return {};
    // 7 is the length of "<title>". In "<title>Hi</title>" the title starts at 7 and the closing
    // tag at 9, which leaves two characters; with no closing tag the rest of the text is the
    // title.
    const auto start = open + 7;
    const auto close = html.find("</title>", start);
    return html.substr(start, close == std::string::npos ? std::string::npos : close - start);
}

// What loading an address gave.
struct Served {
    bool connected = false;  // a page came back (possibly with an HTTP error status)
    // Stays false for a page with an error status, although `connected` is then true.
    bool success = false;
    // Also Unknown on success, so read it together with `success`.
    WebErrorStatus status = WebErrorStatus::Unknown;
    HeadlessWebPage page;
};

// Only 200 to 299 succeeds. A 404 page is still connected: it becomes the view's page and raises
// the content events, but its navigation completes as failed. The status is read before the page
// is moved.
Served ServedPage(HeadlessWebPage page) {
    Served served;
    served.connected = true;
    served.success = page.status >= 200 && page.status < 300;
    served.status = served.success ? WebErrorStatus::Unknown : web::WebErrorStatusFromHttp(page.status);
    served.page = std::move(page);
    return served;
}

// Leaves `connected` false, which makes Commit skip the content events and go straight to
// completion.
Served Failure(WebErrorStatus status) {
    Served served;
    served.status = status;
    return served;
}

bool HasMediaElement(const std::string& html) {
    return html.find("<video") != std::string::npos || html.find("<audio") != std::string::npos;
}

// A file that opens is served with the default status 200; one that does not open counts as not
// found. Title and media are taken from the text before it is moved into the page.
Served FromFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Failure(WebErrorStatus::NotFound);
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    HeadlessWebPage page;
    page.title = TitleOf(body);
    page.hasMedia = HasMediaElement(body);
    page.body = std::move(body);
    return ServedPage(std::move(page));
}

// One engine per view. `mutex_` guards the state below and is not recursive, so it is released
// before any call into the view or an exposed object: their handlers may call straight back into
// the engine. It is also not held together with the network's mutex, so the two need no lock
// order.
class HeadlessPageEngine final : public web::WebEngine {
public:
    HeadlessPageEngine(std::shared_ptr<HeadlessWebEngine::Network> network, WebView& view)
        : network_(std::move(network)), view_(view) {}

    // The index -1 is a placeholder, since only Mode::History reads it.
    void Navigate(const Uri& uri) override { Start(Entry{uri, std::nullopt, std::nullopt}, Mode::New, -1); }
    void NavigateReplacing(const Uri& uri) override { Start(Entry{uri, std::nullopt, std::nullopt}, Mode::Replace, -1); }
    void NavigateToString(const std::string& html) override { Start(Entry{std::nullopt, html, std::nullopt}, Mode::New, -1); }

    bool CanGoBack() const override {
        std::lock_guard lock(mutex_);
        return index_ > 0;
    }
    bool CanGoForward() const override {
        std::lock_guard lock(mutex_);
        // The index is -1 while the history is empty, and the cast keeps the comparison signed.
        return index_ >= 0 && index_ + 1 < static_cast<int>(history_.size());
    }
    void GoBack() override { Travel(-1); }
    void GoForward() override { Travel(+1); }
    // Loads the current entry again without changing the history; before the first finished
    // navigation there is nothing to reload. The entry is copied because Start takes the lock
    // itself.
    void Refresh() override {
        Entry entry;
        {
            std::lock_guard lock(mutex_);
            if (index_ < 0) return;
            entry = history_[static_cast<std::size_t>(index_)];
        }
        Start(std::move(entry), Mode::Refresh, -1);
    }

    void Stop() override {
        std::optional<Uri> stopped;
        bool wasLoading = false;
        {
            std::lock_guard lock(mutex_);
            if (!loading_) return;
            wasLoading = true;
            stopped = pending_;
            // Makes the outstanding callbacks of the stopped load out of date, so none of them can
            // commit a page or report a second completion.
            ++generation_;
            loading_ = false;
            pending_.reset();
        }
        if (wasLoading)
            view_.ReportNavigationCompleted({stopped ? std::optional(web::ToIdentityForm(*stopped)) : std::nullopt, false,
                                             WebErrorStatus::OperationCanceled});
    }

    // During a load this is the address being loaded, not the page still in place. A load from a
    // string has no address, so the current history entry keeps answering until it finishes.
    std::optional<Uri> Source() const override {
        std::lock_guard lock(mutex_);
        if (pending_) return pending_;
        if (index_ < 0) return std::nullopt;
        return history_[static_cast<std::size_t>(index_)].reported;
    }

    std::string DocumentTitle() const override {
        std::lock_guard lock(mutex_);
        return page_.title;
    }

    core::IAsyncOperation<std::string> InvokeScriptAsync(const std::string& functionName,
                                                       const std::vector<std::string>& arguments) override {
        std::string script;
        if (functionName == "eval") {
            script = arguments.empty() ? std::string() : arguments.front();
        } else {
            script = functionName + "(";
            // Arguments are joined as they are, without quoting: function "seek" with "1" and "2"
            // gives "seek(1,2)". Rules are matched against this text.
            for (std::size_t i = 0; i < arguments.size(); ++i) script += (i ? "," : "") + arguments[i];
            script += ")";
        }
        bool hasMedia = false;
        std::string page;
        {
            std::lock_guard lock(mutex_);
            // Recorded before any rule is tried, so scripts that fail or match nothing are listed
            // too.
            scripts_.push_back({functionName, arguments, pageUri_});
            hasMedia = page_.hasMedia;
            if (pageUri_) page = WithoutFragment(*pageUri_);
        }
        {
            std::lock_guard lock(network_->mutex);
            for (const auto& [rule, only] : network_->rules) {
                const bool matches = rule.substring ? script.find(rule.match) != std::string::npos : script == rule.match;
                // A rule for one page is compared, as text, with the reported address of the
                // current page without its fragment.
                if (!matches || (only && *only != page)) continue;
                if (rule.answer) return core::MakeCompletedOperation(*rule.answer);
                return core::MakeFailedOperation<std::string>(
                    std::make_exception_ptr(core::HResultError(rule.failure, "the page script failed")));
            }
        }
        // A page with media answers a query for it by making the call the script holds.
        if (hasMedia && script.find("querySelector('video')") != std::string::npos) {
            // Finds calls of the form name.method('text'). In a script holding app.report('video')
            // it calls `report` on the object `app` with the string "video". The query itself,
            // document.querySelector('video'), has the same form, but it is passed over as long as
            // no object named `document` is exposed, because CallObject then returns false. The
            // search ends at the first call that is accepted.
            static const std::regex call(R"((\w+)\.(\w+)\('([^']*)'\))");
            for (auto it = std::sregex_iterator(script.begin(), script.end(), call); it != std::sregex_iterator(); ++it)
                if (CallObject((*it)[1].str(), (*it)[2].str(), {web::ScriptValue{(*it)[3].str()}})) break;
        }
        // No rule fitted: the script succeeds with an empty result.
        return core::MakeCompletedOperation(std::string());
    }

    // The object is not callable yet: it waits in `pendingObjects_` until the next Commit hands it
    // to the page. An object must be added again for each page that needs it, and a second one
    // under the same name replaces the first.
    void AddWebAllowedObject(const std::string& name, std::shared_ptr<web::IWebAllowedObject> object) override {
        std::lock_guard lock(mutex_);
        pendingObjects_[name] = std::move(object);
    }

    // --- test side ---
    std::vector<HeadlessScriptRun> Scripts() const {
        std::lock_guard lock(mutex_);
        return scripts_;
    }
    std::vector<HeadlessWebRequest> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }
    std::string Body() const {
        std::lock_guard lock(mutex_);
        return page_.body;
    }
    // The page in place, unlike Source, which gives the pending address during a load. Empty
    // before the first page and for a page made from a string.
    std::optional<Uri> PageUri() const {
        std::lock_guard lock(mutex_);
        return pageUri_;
    }
    std::vector<std::string> ObjectNames() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> names;
        for (const auto& [name, object] : pageObjects_) names.push_back(name);
        return names;
    }
    // The pointer is copied under the lock and called outside it, so the object may use the
    // engine, and it stays alive even if its own call starts a navigation that drops the page's
    // objects.
    bool CallObject(const std::string& name, std::string_view method, const std::vector<web::ScriptValue>& arguments) {
        std::shared_ptr<web::IWebAllowedObject> object;
        {
            std::lock_guard lock(mutex_);
            const auto found = pageObjects_.find(name);
            if (found == pageObjects_.end()) return false;
            object = found->second;
        }
        return object->InvokeFromScript(method, arguments);
    }

private:
    // What is needed to load a page again. Either `requested` or `html` is set, which Load relies
    // on; `reported` is filled in by Commit and stays empty for a string.
    struct Entry {
        std::optional<Uri> requested;
        std::optional<std::string> html;
        std::optional<Uri> reported;
    };
    // Decides what a finished load does to the history: New drops the entries ahead, Replace also
    // the current one, History only moves the index, and Refresh changes nothing.
    enum class Mode { New, Replace, History, Refresh };

    // Does nothing when the step leaves the history: with three entries and index 2, a step of +1
    // gives 3 and returns. The index itself moves only when the load finishes, so a stopped or
    // refused journey leaves it where it was.
    void Travel(int step) {
        Entry entry;
        int target = 0;
        {
            std::lock_guard lock(mutex_);
            target = index_ + step;
            if (index_ < 0 || target < 0 || target >= static_cast<int>(history_.size())) return;
            entry = history_[static_cast<std::size_t>(target)];
        }
        Start(std::move(entry), Mode::History, target);
    }

    // If one navigation took number 1 and a second then took 2, a late callback of the first
    // compares 1 with 2 and gives up.
    bool IsCurrent(std::uint64_t generation) const {
        std::lock_guard lock(mutex_);
        return generation == generation_;
    }

    // Starting a load replaces one still running: the older one ends silently at its next
    // generation check, with no completion reported for it here.
    void Start(Entry entry, Mode mode, int historyIndex) {
        std::uint64_t generation = 0;
        {
            std::lock_guard lock(mutex_);
            generation = ++generation_;
            loading_ = true;
            pending_ = entry.requested;
        }
        // Copied first, because the lambda below moves `entry` and the order in which arguments
        // are evaluated is not fixed.
        const auto address = entry.requested;
        view_.ReportNavigationStarting(address, [this, generation, entry = std::move(entry), mode, historyIndex](bool proceed) {
            if (!IsCurrent(generation)) return;
            // The program refused the navigation: page and history stay as they were, and no
            // completion is reported from here.
            if (!proceed) {
                std::lock_guard lock(mutex_);
                loading_ = false;
                pending_.reset();
                return;
            }
            Load(generation, entry, mode, historyIndex);
        });
    }

    void Load(std::uint64_t generation, Entry entry, Mode mode, int historyIndex) {
        std::string agent;
        (void)web::UrlMkGetSessionOption(web::URLMON_OPTION_USERAGENT, agent);
        {
            std::lock_guard lock(mutex_);
            // Each load is recorded before its outcome is known, so failed ones, refreshes and
            // history journeys appear as well. A string is listed as "about:blank". The user agent
            // is read anew per load and follows a changed session option.
            requests_.push_back({entry.requested ? entry.requested->AbsoluteUri() : std::string("about:blank"), agent});
        }
        if (entry.html) {
            HeadlessWebPage page;
            page.title = TitleOf(*entry.html);
            page.hasMedia = HasMediaElement(*entry.html);
            page.body = *entry.html;
            return Commit(generation, std::move(entry), mode, historyIndex, ServedPage(std::move(page)));
        }
        // Always set here, since an entry without an address has `html` and returned above.
        const Uri& uri = *entry.requested;
        const std::string& scheme = uri.SchemeName();
        if (scheme == "http" || scheme == "https") {
            // Served before the entry moves: `uri` lies in it, and arguments may go in any order.
            Served served = FromNetwork(uri);
            return Commit(generation, std::move(entry), mode, historyIndex, std::move(served));
        }
        if (scheme == "about" && uri.Path() == "blank")
            return Commit(generation, std::move(entry), mode, historyIndex, ServedPage({}));
        if (scheme != "ms-appx-web" && scheme != "ms-appdata")
            return Commit(generation, std::move(entry), mode, historyIndex, Failure(WebErrorStatus::Unknown));
        // Every navigation here is the program's; what it may not have is not there.
        if (!web::MayServe(uri, web::Requester::Program))
            return Commit(generation, std::move(entry), mode, historyIndex, Failure(WebErrorStatus::NotFound));

        // Package and data files are found the way StorageFile finds them, with its escape checks.
        std::weak_ptr<ui::DependencyObject> weak = view_.weak_from_this();
        auto dispatcher = view_.Dispatcher();
        // The lookup may finish later and elsewhere, so it needs a weak reference to the view and
        // a dispatcher to return on; without either the load fails at once.
        if (weak.expired() || !dispatcher)
            return Commit(generation, std::move(entry), mode, historyIndex, Failure(WebErrorStatus::Unknown));
        auto lookup = storage::StorageFile::GetFileFromApplicationUriAsync(uri);
        lookup.Completed([weak, dispatcher, generation, entry, mode, historyIndex](
                             const core::IAsyncOperation<storage::StorageFile>& op, core::AsyncStatus status) {
            // Stays the answer for every error other than the two told apart below, and when
            // reading the error code throws, so the navigation still completes.
            Served served = Failure(WebErrorStatus::Unknown);
            if (status == core::AsyncStatus::Completed) {
                served = FromFile(op.GetResults().FileSystemPath());
            } else {
                try {
                    if (op.ErrorCode() == core::E_FileNotFound) served = Failure(WebErrorStatus::NotFound);
                    if (op.ErrorCode() == core::E_AccessDenied) served = Failure(WebErrorStatus::Forbidden);
                } catch (...) {
                }
            }
            // Only the view's thread holds the view, so it is never released on a pool thread.
            dispatcher->Post([weak, generation, entry, mode, historyIndex, served] {
                auto alive = weak.lock();
                if (!alive) return;
                // The engine is fetched from the view again instead of capturing `this`, which is
                // not known to be alive by now. Commit then checks whether the load is still
                // wanted.
                if (auto* engine = dynamic_cast<HeadlessPageEngine*>(static_cast<WebView&>(*alive).Engine()))
                    engine->Commit(generation, entry, mode, historyIndex, served);
            });
        });
    }

    Served FromNetwork(const Uri& uri) const {
        std::lock_guard lock(network_->mutex);
        const auto found = network_->pages.find(WithoutFragment(uri));
        if (found != network_->pages.end()) return ServedPage(found->second);
        const std::string host = uri.DnsSafeHost();
        if (network_->refused.count(host)) return Failure(WebErrorStatus::CannotConnect);
        for (const auto& [address, page] : network_->pages) {
            const auto known = Uri::TryCreate(address);
            if (known && known->DnsSafeHost() == host) {
                HeadlessWebPage missing;
                missing.status = 404;
                missing.title = "Not Found";
                return ServedPage(std::move(missing));
            }
        }
        return Failure(WebErrorStatus::HostNameNotResolved);
    }

    // Installs the page at once but writes the history only in `finish`, after the view has gone
    // through the content events. A failed load also comes through here: it replaces the page with
    // an empty one and gets its history entry like any other.
    void Commit(std::uint64_t generation, Entry entry, Mode mode, int historyIndex, Served served) {
        if (!IsCurrent(generation)) return;
        entry.reported = entry.requested ? std::optional(web::ToIdentityForm(*entry.requested)) : std::nullopt;
        const auto reported = entry.reported;
        {
            std::lock_guard lock(mutex_);
            // The objects offered during the start belong to this page, whatever it shows.
            pageObjects_ = std::move(pendingObjects_);
            // A moved-from map has no guaranteed content; clearing it keeps old objects from
            // reaching the next page.
            pendingObjects_.clear();
            page_ = served.page;
            pageUri_ = reported;
        }
        web::WebViewNavigationCompletedEventArgs completed{reported, served.success, served.status};
        // Holds copies, since it may run after Commit has returned. The generation is checked
        // again because a handler of the content events may have stopped the load or begun
        // another.
        auto finish = [this, generation, entry, mode, historyIndex, completed] {
            if (!IsCurrent(generation)) return;
            {
                std::lock_guard lock(mutex_);
                if (mode == Mode::History) {
                    index_ = historyIndex;
                } else if (mode != Mode::Refresh) {
                    // A new page drops the entries ahead; a replacing one also the current entry.
                    const int kept = mode == Mode::Replace && index_ >= 0 ? index_ : index_ + 1;
                    // With three entries and index 1, a new page keeps two and lands at index 2,
                    // while a replacing one keeps one and lands at index 1. In an empty history
                    // both keep none. `kept` does not exceed the size, so this only shrinks.
                    history_.resize(static_cast<std::size_t>(kept));
                    history_.push_back(entry);
                    index_ = static_cast<int>(history_.size()) - 1;
                }
                loading_ = false;
                pending_.reset();
            }
            // Reported last and outside the lock, so a handler sees the new source and history and
            // can navigate again.
            view_.ReportNavigationCompleted(completed);
        };
        if (!served.connected) return finish();
        // Each event waits for the view to call back from the one before, which gives the order
        // content loading, DOM content loaded, completed.
        view_.ReportContentLoading(reported, [this, generation, reported, finish] {
            if (!IsCurrent(generation)) return;
            view_.ReportDOMContentLoaded(reported, finish);
        });
    }

    std::shared_ptr<HeadlessWebEngine::Network> network_;
    WebView& view_;
    mutable std::mutex mutex_;
    std::vector<Entry> history_;
    // -1 until a first navigation finishes; from then on a valid position in `history_`.
    int index_ = -1;
    // Raised by Start and Stop; the highest number belongs to the only load that may still act.
    std::uint64_t generation_ = 0;
    bool loading_ = false;
    std::optional<Uri> pending_;
    // Replaced in Commit, together with `pageUri_` and `pageObjects_`, so script calls see a page
    // with its own address and objects.
    HeadlessWebPage page_;
    std::optional<Uri> pageUri_;
    std::map<std::string, std::shared_ptr<web::IWebAllowedObject>> pendingObjects_;
    std::map<std::string, std::shared_ptr<web::IWebAllowedObject>> pageObjects_;
    std::vector<HeadlessScriptRun> scripts_;
    std::vector<HeadlessWebRequest> requests_;
};

// Null when the view has no engine or one of another kind; the reading methods below then give
// empty results.
HeadlessPageEngine* EngineOf(const WebView& view) { return dynamic_cast<HeadlessPageEngine*>(view.Engine()); }

}  // namespace

HeadlessWebEngine::HeadlessWebEngine() : network_(std::make_shared<Network>()) {}

std::shared_ptr<HeadlessWebEngine> HeadlessWebEngine::Install() {
    std::shared_ptr<HeadlessWebEngine> engine(new HeadlessWebEngine());
    web::InstallWebEngineFactory(engine);
    return engine;
}

void HeadlessWebEngine::Uninstall() { web::UninstallWebEngineFactory(shared_from_this()); }

std::unique_ptr<web::WebEngine> HeadlessWebEngine::CreateEngine(WebView& view) {
    return std::make_unique<HeadlessPageEngine>(network_, view);
}

// An address that does not parse throws E_InvalidArg before anything changes. Adding the same
// address again replaces the page.
void HeadlessWebEngine::AddPage(std::string_view address, HeadlessWebPage page) {
    const auto uri = Uri::TryCreate(address);
    if (!uri) throw core::HResultError(core::E_InvalidArg, "not an address: " + std::string(address));
    std::lock_guard lock(network_->mutex);
    network_->pages[WithoutFragment(*uri)] = std::move(page);
}

// Compared as text with the DnsSafeHost of a requested address, so give the bare host without
// scheme or port.
void HeadlessWebEngine::RefuseHost(std::string host) {
    std::lock_guard lock(network_->mutex);
    network_->refused.insert(std::move(host));
}

void HeadlessWebEngine::AddScriptRule(HeadlessScriptRule rule) {
    std::lock_guard lock(network_->mutex);
    network_->rules.push_back({std::move(rule), std::nullopt});
}

void HeadlessWebEngine::AddPageScriptRule(std::string address, HeadlessScriptRule rule) {
    std::lock_guard lock(network_->mutex);
    // The address is stored as given, neither parsed nor stripped of a fragment, and must equal
    // the page's reported address exactly.
    network_->rules.push_back({std::move(rule), std::move(address)});
}

void HeadlessWebEngine::ClearScriptRules() {
    std::lock_guard lock(network_->mutex);
    network_->rules.clear();
}

std::vector<HeadlessScriptRun> HeadlessWebEngine::ScriptsRun(const WebView& view) const {
    const auto* engine = EngineOf(view);
    return engine ? engine->Scripts() : std::vector<HeadlessScriptRun>{};
}

std::string HeadlessWebEngine::LastScript(const WebView& view) const {
    const auto runs = ScriptsRun(view);
    // Goes backwards and skips calls of named functions and "eval" calls without an argument.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run)
        if (run->functionName == "eval" && !run->arguments.empty()) return run->arguments.front();
    return {};
}

std::vector<HeadlessWebRequest> HeadlessWebEngine::Requests(const WebView& view) const {
    const auto* engine = EngineOf(view);
    return engine ? engine->Requests() : std::vector<HeadlessWebRequest>{};
}

std::string HeadlessWebEngine::PageBody(const WebView& view) const {
    const auto* engine = EngineOf(view);
    return engine ? engine->Body() : std::string();
}

bool HeadlessWebEngine::CallExposedObject(WebView& view, std::string_view name, std::string_view method,
                                          const std::vector<web::ScriptValue>& arguments) {
    auto* engine = EngineOf(view);
    return engine && engine->CallObject(std::string(name), method, arguments);
}

std::vector<std::string> HeadlessWebEngine::ExposedObjectNames(const WebView& view) const {
    const auto* engine = EngineOf(view);
    return engine ? engine->ObjectNames() : std::vector<std::string>{};
}

core::IAsyncOperation<bool> HeadlessWebEngine::RaiseNewWindowRequested(WebView& view, const Uri& uri) {
    core::AsyncSource<bool> source;
    const auto* engine = EngineOf(view);
    // The callback keeps its own copy of `source`, so the answer may arrive after this method has
    // returned.
    view.ReportNewWindowRequested(uri, engine ? engine->PageUri() : std::nullopt,
                                  [source](bool handled) { source.SetResult(handled); });
    return source.Operation();
}

std::shared_ptr<web::WebViewPermissionRequest> HeadlessWebEngine::RaisePermissionRequested(WebView& view,
                                                                                       web::WebViewPermissionType type) {
    std::uint32_t id = 0;
    {
        std::lock_guard lock(network_->mutex);
        // Numbers start at 1 and run on across all views of this engine.
        id = network_->nextPermissionId++;
    }
    const auto* engine = EngineOf(view);
    auto page = engine ? engine->PageUri() : std::nullopt;
    web::WebViewPermissionRequest::Answered answered;
    // Only a notification request from a page with an address has an effect on the network when
    // answered. The origin is fixed now, so navigating away before the answer does not change who
    // is allowed, and the weak pointer keeps a request held for long from keeping the network
    // alive.
    if (type == web::WebViewPermissionType::WebNotifications && page)
        answered = [weak = std::weak_ptr<Network>(network_), origin = OriginOf(*page)](web::WebViewPermissionState state) {
            const auto network = weak.lock();
            if (!network || state != web::WebViewPermissionState::Allow) return;
            std::lock_guard lock(network->mutex);
            network->notifying.insert(origin);
        };
    // A request needs an address, so a page without one, such as a page made from a string, asks
    // as "about:blank".
    auto request = std::make_shared<web::WebViewPermissionRequest>(type, page ? *page : Uri("about:blank"), id,
                                                                   std::move(answered));
    view.ReportPermissionRequested(request);
    return request;
}

bool HeadlessWebEngine::ShowWebNotification(WebView& view, std::string title, std::string body, std::string tag) {
    const auto* engine = EngineOf(view);
    const auto page = engine ? engine->PageUri() : std::nullopt;
    if (!page) return false;
    const std::string origin = OriginOf(*page);
    {
        std::lock_guard lock(network_->mutex);
        if (!network_->notifying.contains(origin)) return false;
    }
    // The view must be owned by a shared_ptr, otherwise shared_from_this throws. The network lock
    // is already released here.
    web::ShowWebNotification(std::static_pointer_cast<WebView>(view.shared_from_this()),
                             {Uri(origin), std::move(title), std::move(body), std::move(tag)});
    return true;
}

core::IAsyncOperation<bool> HeadlessWebEngine::RaiseLongRunningScriptDetected(WebView& view, core::TimeSpan executionTime) {
    core::AsyncSource<bool> source;
    view.ReportLongRunningScriptDetected(executionTime, [source](bool stop) { source.SetResult(stop); });
    return source.Operation();
}

void HeadlessWebEngine::RaiseUnviewableContentIdentified(WebView& view, const Uri& uri, std::string mediaType,
                                                         std::string suggestedFileName, std::shared_ptr<void> hold) {
    const auto* engine = EngineOf(view);
    view.ReportUnviewableContentIdentified(
        {uri, engine ? engine->PageUri() : std::nullopt, std::move(mediaType), std::move(suggestedFileName)},
        std::move(hold));
}

void HeadlessWebEngine::SetContainsFullScreenElement(WebView& view, bool value) { view.ReportContainsFullScreenElement(value); }

// Only passes the report on, with the address in the same form as main page events; page, history
// and generation stay untouched.
void HeadlessWebEngine::RaiseFrameNavigationCompleted(WebView& view, const Uri& uri, bool success, WebErrorStatus status) {
    view.ReportFrameNavigationCompleted({web::ToIdentityForm(uri), success, status});
}

}  // namespace platform::headless
