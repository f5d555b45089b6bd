// The save picker on Qt's file dialog.
#include "platform/qt/services/QtPickers.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/core/Async.h"
#include "platform/qt/core/QtCore.h"
#include "platform/qt/services/QtServicesInternal.h"

namespace platform::qt {

namespace fs = std::filesystem;

namespace {

using Answer = core::AsyncSource<std::optional<storage::PickedSaveFile>>;

// The suffix Qt adds to a typed name without one, so that its question about replacing a
// file is asked about the name that will be written.
QString SuffixOf(const storage::FileSavePickerRequest& request, int choice) {
    // The chosen type's first extension wins; the request's default serves when `choice` is -1,
    // out of range or has no extensions. Qt wants the suffix without its dot: ".htm" gives "htm",
    // while "." and an empty extension give no suffix.
    std::string extension = request.DefaultFileExtension;
    if (choice >= 0 && static_cast<std::size_t>(choice) < request.FileTypeChoices.size() &&
        !request.FileTypeChoices[static_cast<std::size_t>(choice)].Extensions.empty())
        extension = request.FileTypeChoices[static_cast<std::size_t>(choice)].Extensions.front();
    if (extension.size() < 2) return {};
    return QString::fromStdString(extension.substr(1));
}

QString StartFolderOf(const fs::path& folder) {
    std::error_code error;
    fs::path existing = folder;
    // Climbs to the nearest existing folder: "/home/u/a/b" gives "/home/u" when "a" does not
    // exist. The root is its own parent, so without the break the loop could run forever. An empty
    // or relative folder skips the loop and becomes the home folder.
    while (!existing.empty() && existing.is_absolute() && !fs::is_directory(existing, error)) {
        if (existing == existing.root_path()) break;
        existing = existing.parent_path();
    }
    if (existing.empty() || !existing.is_absolute()) return QDir::homePath();
    return QFile::decodeName(existing.c_str());
}

void ShowSaveDialog(const storage::FileSavePickerRequest& request, const Answer& answer) {
    QWidget* parent = WindowOfView(std::dynamic_pointer_cast<ui::CoreApplicationView>(request.View));
    if (!parent) parent = QApplication::activeWindow();
    auto* dialog = CreateSaveDialog(request, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Qt emits this for accepting and rejecting alike, so one handler answers the operation in
    // both cases; an empty optional means that nothing was picked.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, answer](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result != QDialog::Accepted || files.isEmpty()) {
            answer.SetResult(std::nullopt);
            return;
        }
        storage::PickedSaveFile picked;
        picked.Path = fs::path(QFile::encodeName(files.first()).toStdString());
        // The filters were added in the order of the request's choices, so the position of the
        // selected one is the choice's index. It is -1 when there are no filters, and ChoiceIndex
        // is then left alone.
        const auto index = dialog->nameFilters().indexOf(dialog->selectedNameFilter());
        if (index >= 0) picked.ChoiceIndex = static_cast<std::size_t>(index);
        answer.SetResult(std::move(picked));
    });
    // The dialog deletes itself once closed, and a cancel may come later or from another thread.
    // So the cancel is posted to the GUI thread and looks at the guard there; rejecting then goes
    // through the handler above.
    const QPointer<QFileDialog> guard(dialog);
    answer.OnCancel([guard] {
        detail::PostToGui([guard] {
            if (guard) guard->reject();
        });
    });
    // Returns at once, unlike exec(), so no nested event loop runs; the answer comes through the
    // handler.
    dialog->open();
}

class QtPickers final : public storage::PickerBackend {
public:
    core::IAsyncOperation<std::optional<storage::PickedSaveFile>> PickSaveFile(
        storage::FileSavePickerRequest request) override {
        Answer answer;
        // The request moves into the posted work because the caller gets its operation back before
        // the dialog exists.
        detail::PostToGui([request = std::move(request), answer] { ShowSaveDialog(request, answer); });
        return answer.Operation();
    }
};

}  // namespace

// Repeated extensions are listed once: ".htm", ".html", ".htm" under "HTML Files" gives "HTML
// Files (*.htm *.html)".
QString NameFilterOf(const storage::FileTypeChoice& choice) {
    QStringList patterns;
    for (const auto& extension : choice.Extensions) {
        const QString pattern = extension == "." ? QStringLiteral("*") : "*" + QString::fromStdString(extension);
        if (!patterns.contains(pattern)) patterns << pattern;
    }
    return QString::fromStdString(choice.Name) + " (" + patterns.join(' ') + ")";
}

QFileDialog* CreateSaveDialog(const storage::FileSavePickerRequest& request, QWidget* parent) {
    auto* dialog = new QFileDialog(parent ? parent->window() : nullptr);
    dialog->setObjectName(QStringLiteral("brivelSavePicker"));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // Window modality blocks only the parent's window, so without a parent the whole application
    // is blocked instead.
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    if (!request.CommitButtonText.empty())
        dialog->setLabelText(QFileDialog::Accept, QString::fromStdString(request.CommitButtonText));
    dialog->setDirectory(StartFolderOf(request.StartFolder));
    QStringList filters;
    for (const auto& choice : request.FileTypeChoices) filters << NameFilterOf(choice);
    dialog->setNameFilters(filters);
    if (!filters.isEmpty()) dialog->selectNameFilter(filters.first());
    dialog->setDefaultSuffix(SuffixOf(request, filters.isEmpty() ? -1 : 0));
    // The suffix has to follow the selected type, or a name typed without one would get the first
    // type's extension. The lambda keeps its own copy of the request, since the dialog outlives
    // this call.
    QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [dialog, request](const QString& filter) {
        dialog->setDefaultSuffix(SuffixOf(request, static_cast<int>(dialog->nameFilters().indexOf(filter))));
    });
    // Already one file name; a "/" here would take the dialog into another folder.
    if (!request.SuggestedFileName.empty())
        dialog->selectFile(QString::fromStdString(storage::SafeSuggestedFileName(request.SuggestedFileName)));
    return dialog;
}

QWidget* WindowOfView(const ui::ViewPtr& view) {
    if (!view) return nullptr;
    // A view and its window are matched by the dispatcher they share. Top-level widgets with a
    // parent, such as dialogs, are passed over.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!window->parentWidget() && ViewDispatcherOf(window) == view->Dispatcher()) return window;
    return nullptr;
}

std::function<void()> InstallQtPickers() {
    auto backend = std::make_shared<QtPickers>();
    storage::InstallPickerBackend(backend);
    return [backend] { storage::UninstallPickerBackend(backend); };
}

}  // namespace platform::qt
