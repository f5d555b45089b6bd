// The share UI on a Linux desktop. There is no share sheet, so the program offers what every
// desktop has: the shared link or text on the clipboard, or a new e-mail with them through the
// desktop's mailer (xdg-email), started without a shell.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/Async.h"
#include "platform/core/Text.h"
#include "platform/qt/services/QtPickers.h"
#include "platform/qt/services/QtServiceBackends.h"
#include "platform/qt/services/QtServicesInternal.h"
#include "platform/ui/services/Clipboard.h"
#include "platform/ui/services/DataTransferManager.h"

namespace platform::qt {

namespace {

using Answer = core::AsyncSource<std::optional<std::string>>;

// A command line has room for a long text, but a mail composer is no place for a whole file.
constexpr std::size_t MaxMailTextBytes = 64 * 1024;

// What the dialog offers, read from the package before it shows.
struct Shared {
    std::string title;
    // Link and text are unset both when the package lacks the format and when reading it fails.
    // ShowShareUI opens the dialog only if at least one of them is set.
    std::optional<std::string> link;
    std::optional<std::string> text;
};

// Puts the link first, then the text. The title is left out here because the e-mail carries it as
// its subject.
std::string MailBody(const Shared& shared) {
    std::string body = shared.link.value_or(std::string());
    if (shared.text) {
        std::string text = *shared.text;
        if (text.size() > MaxMailTextBytes) {
            // The byte at cut is the first one dropped. While it is a UTF-8 continuation byte
            // (10xxxxxx), the cut moves back to the start of that character, so no character is
            // split. A three-byte character starting at 65535 has a continuation byte at 65536, so
            // the text ends at 65535 bytes.
            std::size_t cut = MaxMailTextBytes;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
            text.resize(cut);
        }
        if (!body.empty()) body += "\n\n";
        body += text;
    }
    return body;
}

// The member selected by link must be set, since it is dereferenced unchecked. The dialog keeps
// this rule by making each copy button only when its value exists.
void CopyToClipboard(const Shared& shared, bool link) {
    auto package = std::make_shared<ui::DataPackage>();
    if (link)
        package->SetWebLink(core::Uri(*shared.link));
    else
        package->SetText(*shared.text);
    ui::Clipboard::SetContent(package);
    ui::Clipboard::Flush();
}

// Returns while the dialog is still open; the answer comes later from the finished handler. The
// click handlers therefore hold their own copies of shared.
void ShowDialog(QWidget* parent, Shared shared, Answer answer) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("brivelShareDialog"));
    // Nobody owns the dialog once this function returns, so it deletes itself on closing, along
    // with its child widgets.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->setWindowTitle(shared.title.empty() ? QStringLiteral("Share") : QString::fromStdString(shared.title));
    auto* layout = new QVBoxLayout(dialog);
    auto* heading = new QLabel(QStringLiteral("Share this page by copying it or by e-mail."), dialog);
    heading->setTextFormat(Qt::PlainText);
    layout->addWidget(heading);
    if (shared.link) {
        auto* address = new QLineEdit(QString::fromStdString(*shared.link), dialog);
        address->setObjectName(QStringLiteral("sharedLink"));
        address->setReadOnly(true);
        address->setMinimumWidth(360);
        layout->addWidget(address);
    }
    auto* problem = new QLabel(dialog);
    problem->setObjectName(QStringLiteral("shareProblem"));
    // The message will contain the mailer's name, which can come from the environment, so it must
    // not be read as rich text.
    problem->setTextFormat(Qt::PlainText);
    problem->setWordWrap(true);
    problem->hide();
    layout->addWidget(problem);

    auto* buttons = new QDialogButtonBox(dialog);
    const auto add = [&](const char* name, const QString& label) {
        // An ActionRole button makes the box emit neither accepted nor rejected, so each click
        // handler has to close the dialog itself.
        auto* button = buttons->addButton(label, QDialogButtonBox::ActionRole);
        button->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default unless told otherwise, and Return could then
        // copy or send by accident.
        button->setAutoDefault(false);
        return button;
    };
    // Which target the user chose; none while the dialog is open or when it closed unshared.
    auto chosen = std::make_shared<std::optional<std::string>>();
    if (shared.link)
        QObject::connect(add("copyLink", QStringLiteral("Copy link")), &QPushButton::clicked, dialog,
                         [dialog, shared, chosen] {
                             CopyToClipboard(shared, true);
                             *chosen = "clipboard";
                             // accept() emits finished before it returns, and that handler reads
                             // *chosen, so the target must be stored first.
                             dialog->accept();
                         });
    if (shared.text)
        QObject::connect(add("copyText", QStringLiteral("Copy text")), &QPushButton::clicked, dialog,
                         [dialog, shared, chosen] {
                             CopyToClipboard(shared, false);
                             *chosen = "clipboard";
                             dialog->accept();
                         });
    QObject::connect(add("sendEmail", QStringLiteral("Send by e-mail")), &QPushButton::clicked, dialog,
                     [dialog, shared, chosen, problem] {
                         const QString mailer = QString::fromStdString(DefaultMailer());
                         // Each value is a list entry of its own, so spaces, quotes and line
                         // breaks in the title or body stay within one argument.
                         const QStringList arguments{QStringLiteral("--subject"),
                                                     QString::fromStdString(shared.title),
                                                     QStringLiteral("--body"),
                                                     QString::fromStdString(MailBody(shared))};
                         // A true result only means that the process started, not that a mail was
                         // sent. On failure the dialog stays open with chosen still empty, so the
                         // user can copy instead or cancel.
                         if (!QProcess::startDetached(mailer, arguments)) {
                             problem->setText(QStringLiteral("No e-mail program could be started (%1).").arg(mailer));
                             problem->show();
                             return;
                         }
                         *chosen = "xdg-email";
                         dialog->accept();
                     });
    buttons->addButton(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelShare"));
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);

    // Accepting, rejecting and canceling all end in finished, so this one handler gives the
    // answer. It is empty unless a button stored a target.
    QObject::connect(dialog, &QDialog::finished, dialog, [answer, chosen] { answer.SetResult(*chosen); });
    // The dialog may be deleted before a cancel arrives; the QPointer then reads as null.
    const QPointer<QDialog> guard(dialog);
    answer.OnCancel([guard] {
        // Widgets may be touched only on the GUI thread. The guard is tested inside the posted
        // call because the dialog can go away between posting and running.
        detail::PostToGui([guard] {
            if (guard) guard->reject();
        });
    });
    dialog->open();
}

// Stands in for the dialog when there is nothing to offer. However the box is closed, the answer
// is empty, the same as for a dialog closed unshared.
void ShowFailure(QWidget* parent, const std::string& text, Answer answer) {
    auto* box = new QMessageBox(QMessageBox::Information, QStringLiteral("Share"), QString::fromStdString(text),
                                QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("brivelShareDialog"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    QObject::connect(box, &QMessageBox::finished, box, [answer] { answer.SetResult(std::nullopt); });
    box->open();
}

// Turns a read that fails with HResultError into an empty value, so a broken link does not keep
// the text from being shared. Other exceptions still reach the caller.
template <class T>
core::IAsyncOperation<std::optional<T>> TryRead(core::IAsyncOperation<T> reading) {
    try {
        co_return co_await reading;
    } catch (const core::HResultError&) {
        co_return std::nullopt;
    }
}

// The view is taken by value so that the coroutine's frame keeps it across each co_await. The link
// is read to its end before the text is asked for.
core::IAsyncOperation<Shared> Read(ui::DataPackageView data) {
    Shared shared;
    shared.title = data.Properties().Title();
    if (data.Contains(ui::StandardDataFormats::WebLink())) {
        auto link = TryRead(data.GetWebLinkAsync());
        if (const auto uri = co_await link) shared.link = uri->AbsoluteUri();
    }
    if (data.Contains(ui::StandardDataFormats::Text())) {
        auto text = TryRead(data.GetTextAsync());
        shared.text = co_await text;
    }
    co_return shared;
}

class QtShare final : public ui::ShareBackend {
public:
    core::IAsyncOperation<std::optional<std::string>> ShowShareUI(ui::ShareUIRequest request) override {
        Answer answer;
        // Only the view is captured by the callbacks; its window is looked up when the box or
        // dialog is about to show, within the posted call.
        const auto view = request.View;
        if (!request.Data) {
            detail::PostToGui([view, text = request.FailureText, answer] {
                ShowFailure(WindowOfView(view), text, answer);
            });
            return answer.Operation();
        }
        auto reading = Read(std::move(*request.Data));
        reading.Completed([view, answer](const core::IAsyncOperation<Shared>& read, core::AsyncStatus) {
            Shared shared;
            try {
                // GetResults rethrows a failed read. Shared then stays empty, and the check below
                // shows the failure box.
                shared = read.GetResults();
            } catch (const core::HResultError&) {
            }
            // A title alone is not enough: without a link or text there would be nothing to copy
            // or mail.
            if (!shared.link && !shared.text) {
                detail::PostToGui([view, answer] {
                    ShowFailure(WindowOfView(view), std::string(ui::DataTransferManager::NothingToShareText), answer);
                });
                return;
            }
            detail::PostToGui([view, shared = std::move(shared), answer] {
                ShowDialog(WindowOfView(view), shared, answer);
            });
        });
        return answer.Operation();
    }
};

}  // namespace

std::string DefaultMailer() {
    // An empty variable counts as unset. The whole value is taken as the program's name, so
    // arguments written into it are not split off.
    if (const char* mailer = std::getenv("BRIVEL_EMAILER"); mailer && *mailer) return mailer;
    return "xdg-email";
}

std::function<void()> InstallQtShare() {
    auto backend = std::make_shared<QtShare>();
    ui::InstallShareBackend(backend);
    // The closure keeps the backend alive and hands the same pointer back for removal.
    return [backend] { ui::UninstallShareBackend(backend); };
}

}  // namespace platform::qt
