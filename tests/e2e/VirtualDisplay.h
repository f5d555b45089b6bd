#pragma once
// A virtual X server for the end-to-end tests, and a window manager on it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace brivel::e2e {

// Starts a program of the test's own that ends with the test process.
inline pid_t StartChild(const std::vector<std::string>& arguments, int keep = -1,
                        const std::vector<std::string>& environment = {}) {
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    if (keep >= 0) ::fcntl(keep, F_SETFD, 0);
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    for (const auto& variable : environment) ::putenv(const_cast<char*>(variable.c_str()));
    std::vector<char*> argv;
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

inline void EndChild(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status;
    ::waitpid(pid, &status, 0);
}

// A virtual X server of its own, on the display number it picks itself.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int ready[2];
        if (::pipe2(ready, O_CLOEXEC) != 0) return;
        const std::string fd = std::to_string(ready[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr};
        std::vector<std::string> arguments;
        for (const char* const* argument = argv; *argument; ++argument) arguments.emplace_back(*argument);
        pid_ = StartChild(arguments, ready[1]);  // the one descriptor Xvfb keeps
        ::close(ready[1]);
        // Xvfb writes its number once it takes connections.
        std::string number;
        pollfd poller{ready[0], POLLIN, 0};
        while (pid_ > 0 && ::poll(&poller, 1, 20000) > 0) {
            char c;
            if (::read(ready[0], &c, 1) != 1 || c == '\n') break;
            number += c;
        }
        ::close(ready[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~VirtualDisplay() {
        EndChild(windowManager_);
        EndChild(pid_);
    }
    // Starts openbox on the display: windows get a caption and a frame, as on a desktop.
    void StartWindowManager() {
        if (!display_.empty()) windowManager_ = StartChild({"openbox"}, -1, {"DISPLAY=" + display_});
    }
    // Empty when the server did not come up.
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    pid_t windowManager_ = -1;
    std::string display_;
};

inline bool XvfbInstalled() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        if (::access((std::filesystem::path(folders.substr(start, end - start)) / "Xvfb").c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace brivel::e2e
