// The desktop program against the bare engine, measured in the same run on the same page.
//
//   cmake -S . -B build -DBRIVEL_BENCHMARKS=ON && cmake --build build --target brivel_desktop_bench
//   build/bench/brivel_desktop_bench [--runs=5] [--memory-runs=3] [--tabs=10] [--loads=20]
//                                    [--settle-ms=5000] [--brivel=PATH] [--bare=PATH]
//
// Built with the desktop backend (Qt 6 with Qt WebEngine); building it builds `brivel` and
// `brivel_bare_webview` (platform/qt/bench/), which it starts as processes on the offscreen
// platform, each run in a fresh HOME and XDG folders. The page (HTML with a style sheet, a
// script and an image, never cached) comes from a loopback server. About two minutes; run it
// on an otherwise quiet machine. It prints a table of Brivel, bare and their ratio:
//   - cold start: spawn to the first paint (`ready`) and to the page's `navigation-completed`,
//     medians of --runs runs each, interleaved, after one warm-up run of each;
//   - memory: PSS of the process tree (the program and its engine processes) with 1 and with
//     --tabs tabs, --settle-ms after the last load (the engine grows in steps for 2-3 s after
//     a load, with flat stretches between), median of --memory-runs runs. Brivel opens the
//     further tabs as later starts handed to the running instance; the bare program opens its
//     views one after another, each shown as it opens. PSS divides the engine's library pages
//     among every process that maps them, other engine programs running then included (that
//     moves a 1-tab figure by some 60 MB), so each run's figures are printed, and the
//     anonymous and shared-memory part of the PSS, which only the tree maps, as a steadier row;
//   - page load: `navigation-started` to `navigation-completed` over --loads reloads in one
//     process (Brivel: a click on its refresh button through --automation; bare: F5), both
//     programs running and taking turns, and the median of each pair's difference: what
//     Brivel's navigation handling adds per load. `navigation-started` is written once the
//     NavigationStarting handlers have run, so a second row measures from the command written.
//   - later starts: the starts that open the further tabs of the memory runs, each timed from
//     spawn to exit, with its own peak resident size and the processes of its group still
//     running once it has ended.
// Each figure is the median over runs; each ratio the median of the runs' own ratios (Brivel
// and bare measured moments apart), with their lowest and highest as the ratio's range.
// Times are taken as the lines arrive on the programs' standard output (--log-json). Exits 0
// when every figure was taken, 1 otherwise (what failed is on standard error).
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LoopbackServer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;
namespace fs = std::filesystem;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median of a set of figures and the lowest and highest of them.
struct Spread {
    double median = 0, low = 0, high = 0;
};

std::optional<Spread> SpreadOf(const std::vector<double>& values) {
    if (values.empty()) return std::nullopt;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return Spread{Median(values), *low, *high};
}

// A page with a style sheet, a script and an image, as an ordinary site would have; never cached,
// so that every load reaches the server.
void ServePage(httplib::Server& server) {
    static const std::string page = [] {
        std::string html =
            "<!doctype html><html><head><meta charset=\"utf-8\"><title>Bench page</title>"
            "<link rel=\"stylesheet\" href=\"/style.css\"><script src=\"/script.js\"></script></head><body>"
            "<h1>Bench page</h1><img src=\"/image.svg\" width=\"64\" height=\"64\">";
        for (int i = 0; i < 50; ++i)
            html += "<p>Paragraph " + std::to_string(i) +
                    ": a few words of text to lay out, with <a href=\"/page.html#p" + std::to_string(i) +
                    "\">a link</a>.</p>";
        return html + "</body></html>";
    }();
    auto uncached = [](httplib::Response& response, const std::string& body, const char* type) {
        response.set_header("Cache-Control", "no-store");
        response.set_content(body, type);
    };
    server.Get("/page.html", [=](const httplib::Request&, httplib::Response& r) { uncached(r, page, "text/html"); });
    server.Get("/style.css", [=](const httplib::Request&, httplib::Response& r) {
        uncached(r, "body{font-family:sans-serif;margin:2em}p{line-height:1.4}", "text/css");
    });
    server.Get("/script.js", [=](const httplib::Request&, httplib::Response& r) {
        uncached(r, "document.addEventListener('DOMContentLoaded',()=>{document.title+=' ';});",
                 "application/javascript");
    });
    server.Get("/image.svg", [=](const httplib::Request&, httplib::Response& r) {
        uncached(r, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\"><circle cx=\"32\" "
                    "cy=\"32\" r=\"30\" fill=\"teal\"/></svg>",
                 "image/svg+xml");
    });
    // The program's update check, kept on the loopback.
    server.Get("/latest-version.txt",
               [](const httplib::Request&, httplib::Response& r) { r.set_content("0.0.0.0", "text/plain"); });
}

// A fresh HOME and XDG folders for one program run (and its later starts), removed afterwards.
class Sandbox {
public:
    Sandbox(const std::string& updateUrl) {
        char pattern[] = "/tmp/brivel-desktop-bench-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        root_ = pattern;
        for (const char* sub : {"home", "config", "data", "cache", "state", "runtime"}) fs::create_directory(root_ / sub);
        fs::permissions(root_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
        auto keep = [&](const char* name) {
            if (const char* value = std::getenv(name)) environment_.push_back(std::string(name) + "=" + value);
        };
        keep("PATH");
        keep("LANG");
        keep("BRIVEL_PACKAGE_DIR");
        environment_.push_back("HOME=" + (root_ / "home").string());
        environment_.push_back("XDG_CONFIG_HOME=" + (root_ / "config").string());
        environment_.push_back("XDG_DATA_HOME=" + (root_ / "data").string());
        environment_.push_back("XDG_CACHE_HOME=" + (root_ / "cache").string());
        environment_.push_back("XDG_STATE_HOME=" + (root_ / "state").string());
        environment_.push_back("XDG_RUNTIME_DIR=" + (root_ / "runtime").string());
        environment_.push_back("QT_QPA_PLATFORM=offscreen");
        environment_.push_back("BRIVEL_UPDATE_VERSION_URL=" + updateUrl);
        if (::geteuid() == 0) environment_.push_back("QTWEBENGINE_DISABLE_SANDBOX=1");
    }
    ~Sandbox() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::vector<std::string>& Environment() const { return environment_; }
    fs::path Root() const { return root_; }

private:
    fs::path root_;
    std::vector<std::string> environment_;
};

// The process groups running now, so that an interrupted run ends them too (they are not in
// the terminal's group).
std::atomic<pid_t> runningGroups[64];

void Track(pid_t group, bool running) {
    for (auto& slot : runningGroups) {
        pid_t expected = running ? 0 : group;
        if (slot.compare_exchange_strong(expected, running ? group : 0)) return;
    }
}

void EndRunningGroups(int) {
    for (auto& slot : runningGroups)
        if (const pid_t group = slot.load(); group > 0) ::kill(-group, SIGKILL);
    ::_exit(130);
}

struct Line {
    Clock::time_point at;
    Json json;
};

// A program's command line and environment in the form execve takes.
struct Command {
    Command(const std::string& program, const std::vector<std::string>& arguments, const Sandbox& sandbox)
        : texts{program}, environment(sandbox.Environment()) {
        texts.insert(texts.end(), arguments.begin(), arguments.end());
        for (auto& a : texts) argv.push_back(a.data());
        argv.push_back(nullptr);
        for (auto& e : environment) envp.push_back(e.data());
        envp.push_back(nullptr);
    }
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    std::vector<std::string> texts, environment;
    std::vector<char*> argv, envp;
};

// Starts `command` in a process group of its own, in `home`, with the given standard input and
// output and its standard error appended to `errorLog`; -1 when it could not be started.
pid_t Spawn(Command& command, const std::string& home, int input, int output, const std::string& errorLog) {
    const pid_t pid = ::fork();
    if (pid != 0) {
        if (pid > 0) ::setpgid(pid, pid);
        return pid;
    }
    ::setpgid(0, 0);
    ::dup2(input, STDIN_FILENO);
    ::dup2(output, STDOUT_FILENO);
    const int err = ::open(errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (err >= 0) ::dup2(err, STDERR_FILENO);
    if (::chdir(home.c_str()) != 0) ::_exit(126);
    ::execve(command.argv[0], command.argv.data(), command.envp.data());
    ::_exit(127);
}

// One program run: its standard input and output on pipes, each output line stamped as it
// arrives; in a process group of its own, so that its engine processes can be ended with it.
class Child {
public:
    Child(const std::string& program, const std::vector<std::string>& arguments, const Sandbox& sandbox,
          const std::string& errorLog) {
        Command command(program, arguments, sandbox);
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("no pipes");
        started_ = Clock::now();
        pid_ = Spawn(command, (sandbox.Root() / "home").string(), in[0], out[1], errorLog);
        if (pid_ < 0) throw std::runtime_error("fork failed");
        group_ = pid_;
        Track(group_, true);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
        reader_ = std::thread([this] { Read(); });
    }
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid_; }
    Clock::time_point Started() const { return started_; }

    void Send(const Json& command) {
        const std::string text = command.dump() + "\n";
        if (input_ >= 0) (void)!::write(input_, text.data(), text.size());
    }

    // The next line (from the cursor on) that fits, or nothing once the time is up or the
    // program has ended.
    std::optional<Line> WaitFor(const std::function<bool(const Json&)>& fits, std::chrono::milliseconds timeout) {
        const auto until = Clock::now() + timeout;
        std::unique_lock lock(mutex_);
        for (;;) {
            while (cursor_ < lines_.size()) {
                const auto& line = lines_[cursor_++];
                if (fits(line.json)) return line;
            }
            if (ended_) return std::nullopt;
            if (arrived_.wait_until(lock, until) == std::cv_status::timeout && cursor_ >= lines_.size())
                return std::nullopt;
        }
    }

    // The exit status once the program has ended within the time.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout) {
        const auto until = Clock::now() + timeout;
        while (pid_ > 0) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                status_ = status;
                break;
            }
            if (Clock::now() >= until) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return status_;
    }

    // The last line of this event so far.
    std::optional<Json> LastOf(std::string_view event) {
        std::lock_guard lock(mutex_);
        for (auto line = lines_.rbegin(); line != lines_.rend(); ++line)
            if (line->json.value("event", "") == event) return line->json;
        return std::nullopt;
    }

    // When the first line of this event arrived, of all so far.
    std::optional<Clock::time_point> FirstArrival(std::string_view event) {
        std::lock_guard lock(mutex_);
        for (const auto& line : lines_)
            if (line.json.value("event", "") == event) return line.at;
        return std::nullopt;
    }

    // Ends the program as a termination signal does (the program saves and closes), then
    // whatever of its group is left.
    void Stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            if (!WaitExit(std::chrono::seconds(10))) {
                ::kill(pid_, SIGKILL);
                int status = 0;
                ::waitpid(pid_, &status, 0);
                pid_ = -1;
            }
        }
        if (group_ > 0) {
            ::kill(-group_, SIGKILL);
            Track(group_, false);
            group_ = -1;
        }
        if (input_ >= 0) ::close(input_), input_ = -1;
        if (reader_.joinable()) reader_.join();
        if (output_ >= 0) ::close(output_), output_ = -1;
    }

private:
    void Read() {
        std::string pending;
        char bytes[8192];
        for (;;) {
            const ssize_t got = ::read(output_, bytes, sizeof bytes);
            if (got <= 0) break;
            const auto at = Clock::now();
            pending.append(bytes, static_cast<size_t>(got));
            for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
                auto json = Json::parse(pending.substr(0, end), nullptr, false);
                pending.erase(0, end + 1);
                if (json.is_discarded() || !json.is_object()) continue;
                std::lock_guard lock(mutex_);
                lines_.push_back({at, std::move(json)});
                arrived_.notify_all();
            }
        }
        std::lock_guard lock(mutex_);
        ended_ = true;
        arrived_.notify_all();
    }

    pid_t pid_ = -1;
    pid_t group_ = -1;
    std::optional<int> status_;
    int input_ = -1;
    int output_ = -1;
    Clock::time_point started_;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<Line> lines_;
    size_t cursor_ = 0;
    bool ended_ = false;
};

struct TreeMemory {
    long pssKilobytes = 0;
    long ownKilobytes = 0;  // anonymous and shared-memory pages: only the tree maps them
    int processes = 0;
};

// Every process's parent and process group, from /proc.
struct ProcessEntry {
    pid_t pid = 0, parent = 0, group = 0;
    bool zombie = false;
};

std::vector<ProcessEntry> Processes() {
    std::vector<ProcessEntry> processes;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const auto name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        std::ifstream stat(entry.path() / "stat");
        const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(text.substr(close + 1));
        std::string state;
        ProcessEntry process;
        rest >> state >> process.parent >> process.group;
        process.pid = std::stoi(name);
        process.zombie = state == "Z";
        processes.push_back(process);
    }
    return processes;
}

// The proportional set size of a process and all its descendants.
TreeMemory TreePss(pid_t root) {
    std::multimap<pid_t, pid_t> children;
    for (const auto& process : Processes()) children.emplace(process.parent, process.pid);
    TreeMemory total;
    std::vector<pid_t> pending{root};
    while (!pending.empty()) {
        const pid_t pid = pending.back();
        pending.pop_back();
        std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
        if (rollup) ++total.processes;
        for (std::string line; std::getline(rollup, line);)
            if (line.starts_with("Pss:")) total.pssKilobytes += std::atol(line.c_str() + 4);
            else if (line.starts_with("Pss_Anon:")) total.ownKilobytes += std::atol(line.c_str() + 9);
            else if (line.starts_with("Pss_Shmem:")) total.ownKilobytes += std::atol(line.c_str() + 10);
        const auto [from, to] = children.equal_range(pid);
        for (auto it = from; it != to; ++it) pending.push_back(it->second);
    }
    return total;
}

// The processes in a process group.
int GroupSize(pid_t group) {
    const auto processes = Processes();
    return static_cast<int>(std::count_if(processes.begin(), processes.end(), [group](const ProcessEntry& process) {
        return process.group == group && !process.zombie;
    }));
}

// A second start while the program runs, handing its address over.
struct LaterStart {
    double wallMs = 0;
    double peakMiB = 0;  // its own peak resident size
    int leftBehind = 0;  // its processes still running once it had ended
};

struct Options {
    std::string brivel = BRIVEL_DESKTOP_BENCH_BRIVEL;
    std::string bare = BRIVEL_DESKTOP_BENCH_BARE;
    int runs = 5;
    int loads = 20;
    int tabs = 10;
    int memoryRuns = 3;
    int settleMs = 5000;
};

enum class Program { Brivel, Bare };
const char* NameOf(Program p) { return p == Program::Brivel ? "Brivel" : "bare"; }

class Bench {
public:
    Bench(Options options, std::string page, std::string updateUrl)
        : options_(std::move(options)), page_(std::move(page)), updateUrl_(std::move(updateUrl)) {}

    std::unique_ptr<Child> Launch(Program program, const Sandbox& sandbox, int views, bool automation) {
        std::vector<std::string> arguments{"--log-json"};
        if (program == Program::Brivel) {
            if (automation) arguments.push_back("--automation");
        } else {
            arguments.push_back("--views=" + std::to_string(views));
        }
        arguments.push_back(page_);
        return std::make_unique<Child>(program == Program::Brivel ? options_.brivel : options_.bare, arguments, sandbox,
                                       (sandbox.Root() / "stderr.log").string());
    }

    std::function<bool(const Json&)> PageCompleted() const {
        return [this](const Json& j) {
            return j.value("event", "") == "navigation-completed" && j.value("uri", "").starts_with(page_) &&
                   j.value("success", false);
        };
    }

    struct Start {
        double ready = 0;  // spawn to the window's first paint, ms
        double page = 0;   // spawn to the page loaded, ms
    };

    // Nothing when the page never arrived.
    std::optional<Start> ColdStart(Program program) {
        Sandbox sandbox(updateUrl_);
        auto child = Launch(program, sandbox, 1, false);
        const auto done = child->WaitFor(PageCompleted(), std::chrono::seconds(60));
        // The first paint is normally long before; it may still be on its way.
        auto ready = child->FirstArrival("ready");
        for (int i = 0; done && !ready && i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ready = child->FirstArrival("ready");
        }
        if (!done || !ready) {
            Report(program, sandbox, done ? "no ready line" : "the page never completed");
            return std::nullopt;
        }
        return Start{Milliseconds(*ready - child->Started()), Milliseconds(done->at - child->Started())};
    }

    // With `tabs` tabs of the page loaded.
    std::optional<TreeMemory> Memory(Program program, int tabs) {
        Sandbox sandbox(updateUrl_);
        auto child = Launch(program, sandbox, tabs, false);
        if (!child->WaitFor(PageCompleted(), std::chrono::seconds(60))) {
            Report(program, sandbox, "the page never completed");
            return std::nullopt;
        }
        for (int loaded = 1; loaded < tabs; ++loaded) {
            if (program == Program::Brivel && !HandToRunning(sandbox, loaded + 1)) {
                Report(program, sandbox, "a later start did not hand over");
                return std::nullopt;
            }
            if (!child->WaitFor(PageCompleted(), std::chrono::seconds(60))) {
                Report(program, sandbox, "tab " + std::to_string(loaded + 1) + " never completed");
                return std::nullopt;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(options_.settleMs));
        if (program == Program::Brivel) {
            const auto added = child->LastOf("tab-added");
            if (!added || added->value("count", 0) != tabs) {
                Report(program, sandbox, "not " + std::to_string(tabs) + " tabs");
                return std::nullopt;
            }
        }
        const auto tree = TreePss(child->Pid());
        if (tree.processes == 0) {
            Report(program, sandbox, "the program had ended before its memory was read");
            return std::nullopt;
        }
        return tree;
    }

    // A program with the page loaded, ready to reload it, so that the two programs' reloads
    // can take turns.
    struct Reloading {
        Program program;
        std::unique_ptr<Sandbox> sandbox;
        std::unique_ptr<Child> child;
    };

    std::optional<Reloading> StartReloading(Program program) {
        Reloading r{program, std::make_unique<Sandbox>(updateUrl_), nullptr};
        r.child = Launch(program, *r.sandbox, 1, true);
        if (!r.child->WaitFor(PageCompleted(), std::chrono::seconds(60))) {
            Report(program, *r.sandbox, "the page never completed");
            return std::nullopt;
        }
        return r;
    }

    struct Load {
        double started = 0;  // navigation-started to navigation-completed, ms
        double asked = 0;    // the command written to navigation-completed, ms
    };

    std::optional<Load> Reload(Reloading& r) {
        auto started = [this](const Json& j) {
            return j.value("event", "") == "navigation-started" && j.value("uri", "").starts_with(page_);
        };
        auto startedOrRefused = [&](const Json& j) { return started(j) || j.value("event", "") == "automation-error"; };
        const Json command = r.program == Program::Brivel ? Json{{"do", "click"}, {"name", "RefreshAppBarButton"}}
                                                          : Json{{"do", "key"}, {"key", "F5"}};
        // The refresh button shows again a moment after the load; until then the click is refused.
        std::optional<Line> from;
        Clock::time_point asked;
        for (int attempt = 0; attempt < 50; ++attempt) {
            asked = Clock::now();
            r.child->Send(command);
            from = r.child->WaitFor(startedOrRefused, std::chrono::seconds(30));
            if (!from || from->json.value("event", "") != "automation-error") break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!from || !started(from->json)) {
            Report(r.program, *r.sandbox,
                   "a reload did not start" + (from ? ": " + from->json.value("text", std::string()) : std::string()));
            return std::nullopt;
        }
        const auto to = r.child->WaitFor(PageCompleted(), std::chrono::seconds(30));
        if (!to) {
            Report(r.program, *r.sandbox, "a reload did not complete");
            return std::nullopt;
        }
        return Load{Milliseconds(to->at - from->at), Milliseconds(to->at - asked)};
    }

private:
    // A later start with the page: the running instance opens it in a new tab. The address
    // differs per tab (the same page): one already open would only be shown again. Its wall
    // time, its peak memory and what it left running are kept for the table.
    bool HandToRunning(const Sandbox& sandbox, int tab) {
        const auto later = RunLater(sandbox, page_ + "?tab=" + std::to_string(tab));
        if (!later) return false;
        laterStarts_.push_back(*later);
        return true;
    }

    // Spawned and waited for without polling, in a process group of its own: whatever is left
    // in that group once it has ended was left behind by it (and is ended then).
    std::optional<LaterStart> RunLater(const Sandbox& sandbox, const std::string& address) {
        Command command(options_.brivel, {address}, sandbox);
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null < 0) return std::nullopt;
        const auto started = Clock::now();
        const pid_t pid = Spawn(command, (sandbox.Root() / "home").string(), null, null,
                                (sandbox.Root() / "later-stderr.log").string());
        ::close(null);
        if (pid < 0) return std::nullopt;
        Track(pid, true);
        int status = 0;
        rusage usage{};
        while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {}
        const auto ended = Clock::now();
        LaterStart later{Milliseconds(ended - started), usage.ru_maxrss / 1024.0, GroupSize(pid)};
        ::kill(-pid, SIGKILL);
        Track(pid, false);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
        return later;
    }

    void Report(Program program, const Sandbox& sandbox, const std::string& what) {
        std::fprintf(stderr, "%s: %s\n", NameOf(program), what.c_str());
        std::ifstream log(sandbox.Root() / "stderr.log");
        std::string line;
        for (int i = 0; i < 20 && std::getline(log, line); ++i) std::fprintf(stderr, "  | %s\n", line.c_str());
    }

    Options options_;
    std::string page_;
    std::string updateUrl_;

public:
    std::vector<LaterStart> laterStarts_;
};

bool ParseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        auto number = [&](std::string_view prefix, int& into) {
            if (!a.starts_with(prefix)) return false;
            into = std::atoi(argv[i] + prefix.size());
            return true;
        };
        if (number("--runs=", options.runs) || number("--loads=", options.loads) || number("--tabs=", options.tabs) ||
            number("--memory-runs=", options.memoryRuns) ||
            number("--settle-ms=", options.settleMs))
            continue;
        if (a.starts_with("--brivel=")) options.brivel = std::string(a.substr(9));
        else if (a.starts_with("--bare=")) options.bare = std::string(a.substr(7));
        else return false;
    }
    return options.runs > 0 && options.loads > 0 && options.tabs > 0 && options.memoryRuns > 0 && options.settleMs >= 0;
}

std::string Figure(const std::optional<double>& value, const char* format) {
    if (!value) return "n/a";
    char text[32];
    std::snprintf(text, sizeof text, format, *value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fputs("usage: brivel_desktop_bench [--runs=N] [--memory-runs=N] [--tabs=N] [--loads=N] [--settle-ms=N]\n"
                   "                            [--brivel=PATH] [--bare=PATH]\n",
                   stderr);
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, EndRunningGroups);
    for (const auto& program : {options.brivel, options.bare})
        if (::access(program.c_str(), X_OK) != 0) {
            std::fprintf(stderr, "brivel_desktop_bench: %s is not there; build it first\n", program.c_str());
            return 2;
        }
    brivel::testing::LoopbackServer server;
    ServePage(server.Routes());
    server.Start();
    Bench bench(options, server.At("/page.html").AbsoluteUri(), server.At("/latest-version.txt").AbsoluteUri());
    bool complete = true;

    // Each figure is the median over runs of each program; its ratio is the median of the ratios
    // of the runs that took both programs' figures on the same machine moments apart, with the
    // lowest and highest of those ratios as its spread.
    const int B = static_cast<int>(Program::Brivel), R = static_cast<int>(Program::Bare);
    struct Figures {
        std::vector<double> values[2];
        std::vector<double> ratios;
        void Add(double brivel, double bare) {
            values[B].push_back(brivel);
            values[R].push_back(bare);
            if (bare != 0) ratios.push_back(brivel / bare);
        }
    };
    auto allTaken = [&](const Figures& figures, int wanted) {
        if (figures.ratios.size() == static_cast<size_t>(wanted)) return true;
        complete = false;
        return false;
    };

    // Cold start, interleaved, the order swapped each run.
    std::printf("cold start (%d runs each, after one warm-up)...\n", options.runs);
    std::fflush(stdout);
    (void)bench.ColdStart(Program::Brivel);
    (void)bench.ColdStart(Program::Bare);
    Figures ready, start;
    for (int run = 0; run < options.runs; ++run) {
        std::optional<Bench::Start> taken[2];
        for (const auto program : run % 2 ? std::vector{Program::Bare, Program::Brivel}
                                          : std::vector{Program::Brivel, Program::Bare})
            taken[static_cast<int>(program)] = bench.ColdStart(program);
        if (!taken[B] || !taken[R]) continue;
        ready.Add(taken[B]->ready, taken[R]->ready);
        start.Add(taken[B]->page, taken[R]->page);
    }
    allTaken(ready, options.runs);

    // Memory: a few runs, interleaved too.
    std::printf("memory (%d runs each)...\n", options.memoryRuns);
    std::fflush(stdout);
    Figures memory[2], anonymous[2], processes[2], perTab;
    for (int n = 0; n < 2; ++n) {
        const int tabs = n == 0 ? 1 : options.tabs;
        for (int run = 0; run < options.memoryRuns; ++run) {
            std::optional<TreeMemory> taken[2];
            for (const auto program : {Program::Brivel, Program::Bare}) {
                const auto tree = bench.Memory(program, tabs);
                taken[static_cast<int>(program)] = tree;
                if (!tree) continue;
                std::printf("  %s, %d tab(s): PSS %.1f MB, of it anonymous %.1f MB, %d processes\n", NameOf(program),
                            tabs, tree->pssKilobytes / 1024.0, tree->ownKilobytes / 1024.0, tree->processes);
                std::fflush(stdout);
            }
            if (!taken[B] || !taken[R]) continue;
            memory[n].Add(taken[B]->pssKilobytes / 1024.0, taken[R]->pssKilobytes / 1024.0);
            anonymous[n].Add(taken[B]->ownKilobytes / 1024.0, taken[R]->ownKilobytes / 1024.0);
            processes[n].Add(taken[B]->processes, taken[R]->processes);
        }
        allTaken(memory[n], options.memoryRuns);
    }
    // Per further tab: the n-th run with many tabs against the n-th run with one.
    if (options.tabs > 1)
        for (size_t i = 0; i < std::min(memory[0].ratios.size(), memory[1].ratios.size()); ++i)
            perTab.Add((memory[1].values[B][i] - memory[0].values[B][i]) / (options.tabs - 1),
                       (memory[1].values[R][i] - memory[0].values[R][i]) / (options.tabs - 1));

    // Reloads: both programs run, and take turns, so that each pair sees the same machine.
    std::printf("page loads (%d reloads each, taking turns)...\n", options.loads);
    std::fflush(stdout);
    Figures load, asked;
    std::vector<double> added, addedShare, askedAdded;
    {
        auto brivel = bench.StartReloading(Program::Brivel);
        auto bare = bench.StartReloading(Program::Bare);
        for (int i = 0; brivel && bare && i < options.loads; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const auto a = bench.Reload(i % 2 ? *bare : *brivel);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            const auto b = bench.Reload(i % 2 ? *brivel : *bare);
            if (!a || !b) break;
            const auto& ours = i % 2 ? *b : *a;
            const auto& theirs = i % 2 ? *a : *b;
            load.Add(ours.started, theirs.started);
            asked.Add(ours.asked, theirs.asked);
            added.push_back(ours.started - theirs.started);
            if (theirs.started > 0) addedShare.push_back(100 * (ours.started - theirs.started) / theirs.started);
            askedAdded.push_back(ours.asked - theirs.asked);
        }
        allTaken(load, options.loads);
    }

    const auto text = [](const std::optional<double>& value, const char* format) { return Figure(value, format); };
    const auto median = [](const std::vector<double>& values) -> std::optional<double> {
        if (values.empty()) return std::nullopt;
        return Median(values);
    };
    const auto spreadText = [](const std::vector<double>& values, const char* format) {
        const auto spread = SpreadOf(values);
        if (!spread) return std::string("n/a");
        return Figure(spread->low, format) + ".." + Figure(spread->high, format);
    };
    std::printf("\n%-34s %10s %10s %8s %13s\n", "measure (median of runs)", "Brivel", "bare", "ratio", "ratio range");
    auto row = [&](const std::string& name, const Figures& figures, const char* format) {
        std::printf("%-34s %10s %10s %8s %13s\n", name.c_str(), text(median(figures.values[B]), format).c_str(),
                    text(median(figures.values[R]), format).c_str(), text(median(figures.ratios), "%.2f").c_str(),
                    spreadText(figures.ratios, "%.2f").c_str());
    };
    row("cold start to first paint (ms)", ready, "%.0f");
    row("cold start to page loaded (ms)", start, "%.0f");
    row("PSS, 1 tab (MB)", memory[0], "%.1f");
    row("PSS, " + std::to_string(options.tabs) + " tabs (MB)", memory[1], "%.1f");
    row("PSS per further tab (MB)", perTab, "%.1f");
    row("PSS anonymous, 1 tab (MB)", anonymous[0], "%.1f");
    row("PSS anonymous, " + std::to_string(options.tabs) + " tabs (MB)", anonymous[1], "%.1f");
    row("processes, 1 tab", processes[0], "%.0f");
    row("processes, " + std::to_string(options.tabs) + " tabs", processes[1], "%.0f");
    row("page load, started-completed (ms)", load, "%.1f");
    std::printf("%-34s %10s %21s %13s\n", "  added per page load (ms, %)", text(median(added), "%.1f").c_str(),
                text(median(addedShare), "%.1f %%").c_str(), spreadText(addedShare, "%.1f").c_str());
    row("page load, command-completed (ms)", asked, "%.1f");
    std::printf("%-34s %10s\n", "  added per page load (ms)", text(median(askedAdded), "%.1f").c_str());

    // Later starts: those that opened the further tabs of the memory runs.
    std::vector<double> wall, peak, left;
    for (const auto& later : bench.laterStarts_) {
        wall.push_back(later.wallMs);
        peak.push_back(later.peakMiB);
        left.push_back(later.leftBehind);
    }
    std::printf("\n%-34s %10s %13s\n", "a later start while Brivel runs", "median", "range");
    std::printf("%-34s %10s %13s\n", "  wall time (ms)", text(median(wall), "%.1f").c_str(), spreadText(wall, "%.1f").c_str());
    std::printf("%-34s %10s %13s\n", "  peak resident size (MiB)", text(median(peak), "%.1f").c_str(),
                spreadText(peak, "%.1f").c_str());
    std::printf("%-34s %10s %13s\n", "  processes left behind", text(median(left), "%.0f").c_str(),
                spreadText(left, "%.0f").c_str());
    std::printf("%-34s %10zu\n", "  later starts", bench.laterStarts_.size());
    return complete ? 0 : 1;
}
