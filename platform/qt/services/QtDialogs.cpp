// Message dialogs, and the devices a desktop lacks (soft keyboard, vibration motor).
#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <vector>

#include "platform/qt/services/QtServiceBackends.h"
#include "platform/qt/services/QtServicesInternal.h"
#include "platform/system/VibrationDevice.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/services/InputPane.h"

namespace platform::qt {

namespace {

using Answer = core::AsyncSource<std::shared_ptr<ui::UICommand>>;

// Set by DismissWithoutCommand and read by the finished handler in ShowBox, to tell a dismissal
// from a click.
constexpr const char* DismissedProperty = "brivelDismissed";

// Qt would take a lone button as the answer to Escape or closing the window; the model wants
// no answer there when the dialog has no cancel command.
class DismissWithoutCommand final : public QObject {
public:
    using QObject::QObject;
    // Marks the box before done(), because that call emits finished, whose handler reads the mark.
    // Returning true keeps Qt from handling the event itself. A box already hidden is left alone,
    // so it is not finished twice.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (!box) return false;
        const bool escape = event->type() == QEvent::KeyPress &&
                            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
        if (event->type() != QEvent::Close && !escape) return false;
        if (!box->isVisible()) return false;
        box->setProperty(DismissedProperty, true);
        box->done(QDialog::Rejected);
        return true;
    }
};

// Must run on the GUI thread. The box deletes itself on closing, and every way of closing it ends
// in the finished handler, which sets the answer.
void ShowBox(ui::MessageDialogRequest request, Answer answer) {
    auto* box = new QMessageBox(QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QString::fromStdString(request.Title));
    box->setText(QString::fromStdString(request.Content));
    // Shows the content literally, even if it looks like rich text.
    box->setTextFormat(Qt::PlainText);
    // Kept parallel to request.Commands: a null command still gets a button with an empty label,
    // so that the indexes agree.
    std::vector<QAbstractButton*> buttons;
    for (const auto& command : request.Commands)
        buttons.push_back(box->addButton(QString::fromStdString(command ? command->Label() : std::string()),
                                         QMessageBox::AcceptRole));
    // An index outside the commands means there is no default button; the cancel index below works
    // the same way.
    if (request.DefaultCommandIndex < buttons.size())
        box->setDefaultButton(static_cast<QPushButton*>(buttons[request.DefaultCommandIndex]));
    if (request.CancelCommandIndex < buttons.size())
        box->setEscapeButton(buttons[request.CancelCommandIndex]);
    else
        box->installEventFilter(new DismissWithoutCommand(box));
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, request, answer] {
        std::shared_ptr<ui::UICommand> chosen;
        // After a dismissal the box's own idea of the clicked button is disregarded. With no click
        // and no cancel command the answer is a null command.
        auto* clicked = box->property(DismissedProperty).toBool() ? nullptr : box->clickedButton();
        for (std::size_t index = 0; index < buttons.size(); ++index)
            if (buttons[index] == clicked) chosen = request.Commands[index];
        // Closed by the window manager: the cancel command, when there is one.
        if (!clicked && request.CancelCommandIndex < request.Commands.size())
            chosen = request.Commands[request.CancelCommandIndex];
        answer.SetResult(chosen);
    });
    // A cancellation may come from another thread and after the box has deleted itself, so it is
    // posted to the GUI thread and the pointer is checked there.
    const QPointer<QMessageBox> guard(box);
    answer.OnCancel([guard] {
        detail::PostToGui([guard] {
            if (guard) guard->close();
        });
    });
    // Returns at once instead of running a nested event loop, so the handlers above have to be
    // connected first.
    box->open();
}

class QtMessageDialogs final : public ui::MessageDialogBackend {
public:
    // Returns before the box exists; the posted copy of answer completes the same operation later.
    core::IAsyncOperation<std::shared_ptr<ui::UICommand>> Show(ui::MessageDialogRequest request) override {
        Answer answer;
        detail::PostToGui([request = std::move(request), answer]() mutable { ShowBox(std::move(request), answer); });
        return answer.Operation();
    }
};

// A desktop has a hardware keyboard: the pane never shows.
class NoInputPane final : public ui::InputPaneBackend {
public:
    bool TryShow(ui::InputPane&) override { return false; }
    bool TryHide(ui::InputPane&) override { return false; }
};

// Reports no device and ignores requests, so callers need no special case on a desktop.
class NoVibration final : public system::VibrationBackend {
public:
    bool HasVibrationDevice() override { return false; }
    void Vibrate(core::TimeSpan) override {}
    void Cancel() override {}
};

// Groups the three backends so that one shared pointer keeps them alive for the uninstall
// function.
struct Dialogs {
    std::shared_ptr<QtMessageDialogs> messages = std::make_shared<QtMessageDialogs>();
    std::shared_ptr<NoInputPane> pane = std::make_shared<NoInputPane>();
    std::shared_ptr<NoVibration> vibration = std::make_shared<NoVibration>();
};

}  // namespace

// Uninstalling passes the same objects that were installed here, which is why the returned
// function captures them.
std::function<void()> InstallQtDialogs() {
    auto dialogs = std::make_shared<Dialogs>();
    ui::InstallMessageDialogBackend(dialogs->messages);
    ui::InstallInputPaneBackend(dialogs->pane);
    system::InstallVibrationBackend(dialogs->vibration);
    return [dialogs] {
        ui::UninstallMessageDialogBackend(dialogs->messages);
        ui::UninstallInputPaneBackend(dialogs->pane);
        system::UninstallVibrationBackend(dialogs->vibration);
    };
}

}  // namespace platform::qt
