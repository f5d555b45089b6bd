#include "tests/e2e/BrowserProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace brivel::e2e {
namespace fs = std::filesystem;

namespace {

// Warnings that come from the test environment rather than from the program.
constexpr std::array AllowedWarnings = {
    // The tests give the program no session bus, so that it never reaches the user's desktop.
    "no D-Bus system bus",
    "no D-Bus session bus",
    // The offscreen platform has no OpenGL: the engine draws in software and says so.
    "No suitable graphics backend found",
    // The offscreen platform has no window manager to hand size hints or stacking to.
    "This plugin does not support propagateSizeHints()",
    "This plugin does not support raise()",
    // Nor a keyboard for an open menu to grab.
    "This plugin does not support grabbing the keyboard",
    // The engine's own error page (a host that does not resolve, an empty error answer) logs
    // this from its scripts.
    "js: crbug/1173575, non-JS module files deprecated.",
    // Qt's note on a start without a runtime folder (a test gives one none on purpose).
    "QStandardPaths: XDG_RUNTIME_DIR not set",
    // A page's load or navigation into the program's own schemes, refused by the engine.
    "js: Not allowed to load local resource: ms-app",
};

// Variables that would lead the child to the user's session, their files or a proxy.
bool Dropped(std::string_view name) {
    static constexpr std::array names = {"HOME",          "DBUS_SESSION_BUS_ADDRESS", "DISPLAY",
                                         "WAYLAND_DISPLAY", "QT_QPA_PLATFORM",        "QTWEBENGINE_CHROMIUM_FLAGS",
                                         "QTWEBENGINE_DISABLE_SANDBOX"};
    for (std::string_view dropped : names)
        if (name == dropped) return true;
    if (name.starts_with("XDG_")) return true;
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.ends_with("_proxy");
}

void MakeFolder(const fs::path& folder, fs::perms permissions) {
    fs::create_directories(folder);
    fs::permissions(folder, permissions);
}

bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

}  // namespace

TestEnvironment::TestEnvironment() {
    // Short, as the instance socket's address must fit in about a hundred bytes.
    std::string pattern = (fs::temp_directory_path() / "brivel-e2e-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for the test environment");
    root_ = pattern;
    MakeFolder(root_ / "home", fs::perms::owner_all);
    MakeFolder(root_ / "run", fs::perms::owner_all);  // XDG_RUNTIME_DIR must be the user's alone
    MakeFolder(root_ / "data", fs::perms::owner_all);
    MakeFolder(root_ / "config", fs::perms::owner_all);
    MakeFolder(root_ / "cache", fs::perms::owner_all);
}

TestEnvironment::~TestEnvironment() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

fs::path TestEnvironment::DataFolder() const { return root_ / "data" / "brivel"; }

std::vector<std::string> TestEnvironment::Variables() const {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text = *entry;
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string name(text.substr(0, equals));
        if (!Dropped(name)) variables[name] = std::string(text.substr(equals + 1));
    }
    variables["HOME"] = (root_ / "home").string();
    variables["XDG_RUNTIME_DIR"] = (root_ / "run").string();
    variables["XDG_DATA_HOME"] = (root_ / "data").string();
    variables["XDG_CONFIG_HOME"] = (root_ / "config").string();
    variables["XDG_CACHE_HOME"] = (root_ / "cache").string();
    variables["QT_QPA_PLATFORM"] = "offscreen";
    // Hosts under .invalid fail at once instead of asking a name server the test cannot reach.
    // The engine's flags travel in the environment: on the command line every argument would
    // also be read as the launch's arguments.
    variables["QTWEBENGINE_CHROMIUM_FLAGS"] = "--host-resolver-rules=\"MAP *.invalid ~NOTFOUND\"";
    // The engine's sandbox refuses to run as root.
    if (::geteuid() == 0) variables["QTWEBENGINE_DISABLE_SANDBOX"] = "1";
    for (const auto& [name, value] : extra_) variables[name] = value;
    for (const auto& name : unset_) variables.erase(name);
    std::vector<std::string> result;
    result.reserve(variables.size());
    for (const auto& [name, value] : variables) result.push_back(name + "=" + value);
    return result;
}

BrowserProcess::BrowserProcess(const TestEnvironment& environment, std::vector<std::string> arguments,
                               ProcessOptions options) {
    std::vector<std::string> argv{BRIVEL_BINARY};
    if (options.logJson) argv.emplace_back("--log-json");
    if (options.automation) argv.emplace_back("--automation");
    for (auto& argument : arguments) argv.push_back(std::move(argument));
    const std::vector<std::string> envp = environment.Variables();

    // Everything the child needs exists before the fork: after it, only exec-safe calls.
    std::vector<char*> argvPointers;
    for (const auto& argument : argv) argvPointers.push_back(const_cast<char*>(argument.c_str()));
    argvPointers.push_back(nullptr);
    std::vector<char*> envpPointers;
    for (const auto& variable : envp) envpPointers.push_back(const_cast<char*>(variable.c_str()));
    envpPointers.push_back(nullptr);

    // A program that has ended fails the test through its answers, not by a signal on a write.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipes for the program");
    const pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("the program could not be started");
    if (pid == 0) {
        // The program and its engine processes form one group, which a test can end at once;
        // and the program dies with a test that crashes.
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::execve(argvPointers[0], argvPointers.data(), envpPointers.data());
        ::_exit(127);
    }
    pid_ = pid;
    ::setpgid(pid, pid);  // either side may get there first
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    input_ = in[1];
    outputReader_ = std::thread([this, fd = out[0]] { ReadOutput(fd); });
    errorReader_ = std::thread([this, fd = err[0]] { ReadErrors(fd); });
    waiter_ = std::thread([this] {
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
        std::lock_guard lock(mutex_);
        ended_ = true;
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        changed_.notify_all();
    });
}

BrowserProcess::~BrowserProcess() {
    bool ended;
    {
        std::lock_guard lock(mutex_);
        ended = ended_;
    }
    if (!ended) Close(10s);
    // What the engine left running in the program's group.
    ::kill(-pid_, SIGKILL);
    if (waiter_.joinable()) waiter_.join();
    if (input_ >= 0) ::close(input_);
    if (outputReader_.joinable()) outputReader_.join();
    if (errorReader_.joinable()) errorReader_.join();
    if (!warningsChecked_) CheckWarnings();
    // For looking into a test that passes for the wrong reasons.
    if (std::getenv("BRIVEL_E2E_VERBOSE")) std::fprintf(stderr, "%s\n", Transcript().c_str());
}

void BrowserProcess::ReadOutput(int fd) {
    std::string pending;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(count));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            Json parsed = Json::parse(line, nullptr, false);
            if (parsed.is_discarded() || !parsed.is_object()) parsed = std::move(line);
            std::lock_guard lock(mutex_);
            lines_.push_back(std::move(parsed));
            changed_.notify_all();
        }
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    outputClosed_ = true;
    changed_.notify_all();
}

void BrowserProcess::ReadErrors(int fd) {
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        std::lock_guard lock(mutex_);
        errors_.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    errorsClosed_ = true;
    changed_.notify_all();
}

std::size_t BrowserProcess::Mark() const {
    std::lock_guard lock(mutex_);
    return lines_.size();
}

std::optional<Json> BrowserProcess::FindLocked(std::string_view event, const Predicate& predicate,
                                               std::size_t from) const {
    for (std::size_t i = from; i < lines_.size(); ++i) {
        const Json& line = lines_[i];
        if (!line.is_object() || line.value("event", "") != event) continue;
        if (!predicate || predicate(line)) return line;
    }
    return std::nullopt;
}

std::optional<Json> BrowserProcess::Find(std::string_view event, const Predicate& predicate, std::size_t from) const {
    std::lock_guard lock(mutex_);
    return FindLocked(event, predicate, from);
}

std::optional<Json> BrowserProcess::WaitFor(std::string_view event, const Predicate& predicate,
                                            std::chrono::milliseconds timeout, std::size_t from) {
    const auto found = Await(event, predicate, timeout, from);
    if (!found) ADD_FAILURE() << "no \"" << event << "\" line as expected arrived\n" << Transcript();
    return found;
}

std::optional<Json> BrowserProcess::Await(std::string_view event, const Predicate& predicate,
                                          std::chrono::milliseconds timeout, std::size_t from) const {
    std::optional<Json> found;
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, timeout, [&] {
        found = FindLocked(event, predicate, from);
        return found.has_value() || outputClosed_;
    });
    if (!found) found = FindLocked(event, predicate, from);
    return found;
}

void BrowserProcess::Send(const Json& command) { SendLine(command.dump()); }

void BrowserProcess::SendLine(std::string_view text) {
    if (!WriteAll(input_, std::string(text) + "\n")) ADD_FAILURE() << "the program took no command: " << text;
}

std::optional<Json> BrowserProcess::Do(const Json& command, std::chrono::milliseconds timeout) {
    const std::string verb = command.value("do", "");
    // The commands that answer with a line of their own, by the event that line carries.
    const std::string answerEvent = verb == "locate" ? "located" : verb;
    const bool answersItself = verb == "state" || verb == "screenshot" || verb == "locate";
    const std::size_t from = Mark();
    Send(command);
    std::optional<Json> answer;
    {
        std::unique_lock lock(mutex_);
        const Predicate reply = [&](const Json& line) {
            const std::string event = line.value("event", "");
            if (answersItself && event == answerEvent) return true;
            return (event == "automation-error" || (!answersItself && event == "done")) &&
                   line.value("do", "") == verb;
        };
        const auto find = [&]() -> std::optional<Json> {
            for (std::size_t i = from; i < lines_.size(); ++i)
                if (lines_[i].is_object() && reply(lines_[i])) return lines_[i];
            return std::nullopt;
        };
        changed_.wait_for(lock, timeout, [&] {
            answer = find();
            return answer.has_value() || outputClosed_;
        });
        if (!answer) answer = find();
    }
    if (!answer) {
        ADD_FAILURE() << "no answer to " << command.dump() << "\n" << Transcript();
        return std::nullopt;
    }
    if (answer->value("event", "") == "automation-error") {
        ADD_FAILURE() << "the program refused " << command.dump() << ": " << answer->dump() << "\n" << Transcript();
        return std::nullopt;
    }
    return answer;
}

bool BrowserProcess::Exited(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [&] { return ended_; })) return false;
    // What the program wrote before it ended is read to its end before anyone looks at it; the
    // engine's helpers may hold the pipes a moment longer, hence the bound.
    changed_.wait_for(lock, 5s, [&] { return outputClosed_ && errorsClosed_; });
    return true;
}

void BrowserProcess::Kill() { ::kill(-pid_, SIGKILL); }

int BrowserProcess::Close(std::chrono::milliseconds timeout) {
    if (!Exited(0ms)) {
        Send({{"do", "close"}});
        if (!Exited(timeout)) {
            ADD_FAILURE() << "the program did not end after {\"do\":\"close\"}\n" << Transcript();
            Kill();
            Exited(10s);
            CheckWarnings();
            return -1;
        }
    }
    CheckWarnings();
    std::lock_guard lock(mutex_);
    return status_;
}

int BrowserProcess::WaitForExit(std::chrono::milliseconds timeout) {
    if (!Exited(timeout)) {
        ADD_FAILURE() << "the program did not end by itself\n" << Transcript();
        Kill();
        Exited(10s);
        CheckWarnings();
        return -1;
    }
    CheckWarnings();
    std::lock_guard lock(mutex_);
    return status_;
}

void BrowserProcess::CheckWarnings() {
    warningsChecked_ = true;
    std::vector<std::string> unexpected;
    {
        std::lock_guard lock(mutex_);
        for (const Json& line : lines_) {
            if (!line.is_object() || line.value("event", "") != "warning") continue;
            const std::string text = line.value("text", "");
            bool allowed = false;
            for (std::string_view known : AllowedWarnings) allowed = allowed || text.find(known) != std::string::npos;
            if (!allowed) unexpected.push_back(text);
        }
    }
    for (const auto& text : unexpected) ADD_FAILURE() << "the program warned: " << text;
}

std::string BrowserProcess::Transcript() const {
    std::lock_guard lock(mutex_);
    std::ostringstream text;
    text << "--- the program's log (" << lines_.size() << " lines):\n";
    for (const Json& line : lines_) text << (line.is_string() ? line.get<std::string>() : line.dump()) << '\n';
    constexpr std::size_t tail = 6000;
    text << "--- its standard error" << (errors_.size() > tail ? " (the end)" : "") << ":\n"
         << (errors_.size() > tail ? errors_.substr(errors_.size() - tail) : errors_);
    return text.str();
}

bool WaitForFile(const fs::path& file, const std::function<bool(const std::string&)>& check,
                 std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    const auto passes = [&] {
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        std::ostringstream text;
        text << in.rdbuf();
        return check(text.str());
    };
    std::error_code ignored;
    fs::create_directories(file.parent_path(), ignored);
    const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) return passes();
    // Watched before the first look, so no change falls between the two.
    ::inotify_add_watch(fd, file.parent_path().c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE);
    bool result = passes();
    while (!result) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left <= 0ms) break;
        pollfd poller{fd, POLLIN, 0};
        if (::poll(&poller, 1, static_cast<int>(left.count())) <= 0) {
            result = passes();
            break;
        }
        char events[4096];
        while (::read(fd, events, sizeof events) > 0) {}
        result = passes();
    }
    ::close(fd);
    return result;
}

}  // namespace brivel::e2e
