#pragma once
// Runs the real program as a user would, on a private home, and drives it through its event log
// (one JSON object per line on standard output) and its automation commands (one per line on
// standard input). Waits end on log lines or on deadlines, never on sleeps.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace brivel::e2e {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// A fresh home with its own XDG folders, removed again at the end. Processes started on the
// same environment share the single-instance socket and the stored data.
class TestEnvironment {
public:
    TestEnvironment();
    ~TestEnvironment();
    TestEnvironment(const TestEnvironment&) = delete;
    TestEnvironment& operator=(const TestEnvironment&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // Where the program keeps its files (favorites.json and the rest).
    std::filesystem::path DataFolder() const;
    // Added to (or replacing) what the child gets.
    void Set(std::string name, std::string value) { extra_[std::move(name)] = std::move(value); }
    // Taken from what the child gets (QT_QPA_PLATFORM: a start without a display).
    void Unset(const std::string& name) { unset_.insert(name); }
    // The child's environment: this process's, without what would reach the user's session.
    std::vector<std::string> Variables() const;

private:
    std::filesystem::path root_;
    std::map<std::string, std::string> extra_;
    std::set<std::string> unset_;
};

struct ProcessOptions {
    bool logJson = true;
    bool automation = true;
};

class BrowserProcess {
public:
    using Predicate = std::function<bool(const Json&)>;

    BrowserProcess(const TestEnvironment& environment, std::vector<std::string> arguments,
                   ProcessOptions options = {});
    // Ends the program if it still runs and checks its warnings.
    ~BrowserProcess();
    BrowserProcess(const BrowserProcess&) = delete;
    BrowserProcess& operator=(const BrowserProcess&) = delete;

    // The number of lines read so far: a starting point for a later wait.
    std::size_t Mark() const;
    // The first line from `from` on with this event that the predicate accepts; on the deadline
    // the test fails with everything the program wrote, and the result is empty.
    std::optional<Json> WaitFor(std::string_view event, const Predicate& predicate = {},
                                std::chrono::milliseconds timeout = 15s, std::size_t from = 0);
    // The same without waiting, and without failing when there is none.
    std::optional<Json> Find(std::string_view event, const Predicate& predicate = {}, std::size_t from = 0) const;
    // The same waiting, without failing when none comes.
    std::optional<Json> Await(std::string_view event, const Predicate& predicate, std::chrono::milliseconds timeout,
                              std::size_t from) const;
    // Writes one command line.
    void Send(const Json& command);
    // Writes this text and a line break as it is, well-formed or not.
    void SendLine(std::string_view text);
    // Sends the command and waits for its answer: the "state", "screenshot" or "located" line for those,
    // "done" for the others. An automation-error fails the test.
    std::optional<Json> Do(const Json& command, std::chrono::milliseconds timeout = 15s);

    // Sends {"do":"close"} and waits for the end; kills the program after the deadline.
    // The exit status (or -1 when it had to be killed).
    int Close(std::chrono::milliseconds timeout = 20s);
    // Waits for an end the program reaches by itself; kills it after the deadline.
    int WaitForExit(std::chrono::milliseconds timeout = 20s);

    // Every line so far, and standard error, for failure messages.
    std::string Transcript() const;

private:
    void ReadOutput(int fd);
    void ReadErrors(int fd);
    bool Exited(std::chrono::milliseconds timeout);
    void Kill();
    void CheckWarnings();
    std::optional<Json> FindLocked(std::string_view event, const Predicate& predicate, std::size_t from) const;

    pid_t pid_ = -1;
    int input_ = -1;
    int status_ = -1;
    bool ended_ = false;
    bool warningsChecked_ = false;
    std::thread outputReader_;
    std::thread errorReader_;
    std::thread waiter_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Json> lines_;  // lines that are no JSON object are kept as strings
    std::string errors_;
    bool outputClosed_ = false;
    bool errorsClosed_ = false;
};

// Waits until the file exists and its text passes the check; woken by the folder's changes.
bool WaitForFile(const std::filesystem::path& file, const std::function<bool(const std::string&)>& check,
                 std::chrono::milliseconds timeout);

}  // namespace brivel::e2e
