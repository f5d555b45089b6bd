/*
 * Hands addresses and files to an external opener program. Both public launch calls end in Open,
 * which refuses empty or dash-led targets and otherwise starts the opener as a detached process
 * from a pool thread, so the caller never waits for it. Local files are first checked for execute
 * bits and the .desktop extension. A refusal gives an already completed operation holding false;
 * true means only that the opener process started, not that it could open the target.
 */
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdlib>
#include <system_error>

#include "platform/core/EventLog.h"
#include "platform/core/ThreadPool.h"
#include "platform/qt/services/QtServiceBackends.h"

namespace platform::qt {

namespace fs = std::filesystem;

namespace {

// Desktop handlers may run these rather than open them.
bool CouldRunAsProgram(const fs::path& file) {
    // The status follows symbolic links, so a link is judged by its target's permissions.
    // Directories carry execute bits too, in the sense of "may be entered", and must not count
    // here. A missing file also gives false and is left to the opener.
    std::error_code error;
    const auto status = fs::status(file, error);
    if (error || !fs::is_regular_file(status)) return false;
    const auto perms = status.permissions();
    constexpr auto anyExec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    if ((perms & anyExec) != fs::perms::none) return true;
    return file.extension() == ".desktop";
}

}  // namespace

std::string QtLauncher::DefaultOpener() {
    // A variable that is set but empty counts as unset.
    if (const char* opener = std::getenv("BRIVEL_OPENER"); opener && *opener) return opener;
    return "xdg-open";
}

core::IAsyncOperation<bool> QtLauncher::Open(std::string target) {
    if (target.empty() || target.front() == '-') {
        core::EventLog::Warning("not opening \"" + target + "\": it would be read as an option");
        return core::MakeCompletedOperation(false);
    }
    core::AsyncSource<bool> launch;
    // One argument, no shell: nothing in the target is ever interpreted.
    (void)core::ThreadPool::RunAsync([launch, opener = opener_, target = std::move(target)] {
        const bool started =
            QProcess::startDetached(QString::fromStdString(opener), QStringList{QString::fromStdString(target)});
        launch.SetResult(started);
    });
    return launch.Operation();
}

core::IAsyncOperation<bool> QtLauncher::LaunchUri(const core::Uri& uri) {
    // A file address is a file: the same care applies.
    const QUrl url(QString::fromStdString(uri.AbsoluteUri()));
    if (url.isLocalFile()) {
        // The check needs the decoded path: "a%20b.sh" in the address is "a b.sh" on disk. The
        // opener still gets the address as written.
        const fs::path file = url.toLocalFile().toStdString();
        if (CouldRunAsProgram(file)) {
            core::EventLog::Warning("not opening \"" + file.native() + "\": the system could run it as a program");
            return core::MakeCompletedOperation(false);
        }
    }
    return Open(uri.AbsoluteUri());
}

core::IAsyncOperation<bool> QtLauncher::LaunchFile(const fs::path& file) {
    if (file.native().starts_with('-')) {
        core::EventLog::Warning("not opening \"" + file.native() + "\": it would be read as an option");
        return core::MakeCompletedOperation(false);
    }
    std::error_code error;
    auto absolute = fs::absolute(file, error);
    if (error) return core::MakeCompletedOperation(false);
    absolute = absolute.lexically_normal();
    if (CouldRunAsProgram(absolute)) {
        core::EventLog::Warning("not opening \"" + absolute.native() + "\": the system could run it as a program");
        return core::MakeCompletedOperation(false);
    }
    return Open(absolute.native());
}

}  // namespace platform::qt
