// The save picker's file dialog and the views' display information on the desktop backend.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Async.h"
#include "platform/core/Dispatcher.h"
#include "platform/qt/core/QtCore.h"
#include "platform/qt/services/QtPickers.h"
#include "platform/qt/services/QtServiceBackends.h"
#include "platform/storage/Pickers.h"
#include "platform/storage/StorageFile.h"
#include "platform/ui/views/CoreApplication.h"
#include "platform/ui/views/DisplayInformation.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/QtTestSupport.h"

namespace {
using brivel::testing::TestApplication;
using brivel::testing::PumpUntil;


namespace fs = std::filesystem;
using namespace platform;
using namespace std::chrono_literals;
using brivel::testing::TempFolder;

// Plays the user's part with the save picker's dialog, and checks the display facts that views
// report for their screens. OpenSavePicker finds the dialog once a pick has shown it, or gives
// null, and Await pumps events until the operation of that pick has ended. A pick needs
// InstallQtPickers before it, and the function that call returns undoes it. The display tests set
// up the core backend, then the views, then the display, and take them down in reverse.
QFileDialog* OpenSavePicker() {
    QFileDialog* found = nullptr;
    PumpUntil([&] {
        // A closed dialog may still be among the widgets until it is deleted, so just a visible
        // one counts; a second pick then cannot get the first one's dialog.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget);
                dialog && dialog->objectName() == "brivelSavePicker" && dialog->isVisible())
                found = dialog;
        return found != nullptr;
    });
    return found;
}

// An empty optional means the operation did not end in time. A cancelled pick does end: its
// optional holds a null file, so callers check the two apart.
template <class T>
std::optional<T> Await(const core::IAsyncOperation<T>& operation) {
    if (!PumpUntil([&] { return operation.Status() != core::AsyncStatus::Started; })) return std::nullopt;
    return operation.GetResults();
}

// The order matters: the first choice is the one preselected, and its first extension becomes the
// default suffix.
const std::vector<storage::FileTypeChoice> PageChoices = {
    {"HTML Files", {".htm", ".html"}},
    {"Text Files", {".txt", ".text"}},
    {"All files", {"."}},
};

// A lone dot stands for any file and becomes an asterisk, and a repeated extension is listed once:
// .mp3, .mp3 and the dot give "*.mp3 *".
TEST(QtSavePicker, ChoicesBecomeNameFilters) {
    struct Case {
        storage::FileTypeChoice choice;
        const char* filter;
    };
    const std::vector<Case> cases = {
        {{"HTML Files", {".htm", ".html"}}, "HTML Files (*.htm *.html)"},
        {{"All files", {"."}}, "All files (*)"},
        {{"Audio", {".mp3", ".mp3", "."}}, "Audio (*.mp3 *)"},
    };
    for (const auto& c : cases) EXPECT_EQ(qt::NameFilterOf(c.choice).toStdString(), c.filter);
}

TEST(QtSavePicker, TheDialogIsSetUpFromTheRequest) {
    TestApplication();
    TempFolder root;
    fs::create_directories(root.Path() / "Papers");
    storage::FileSavePickerRequest request;
    request.StartFolder = root.Path() / "Papers";
    request.SuggestedFileName = "Weather _ today";
    request.FileTypeChoices = PageChoices;
    QWidget window;
    QWidget inner(&window);

    // Declared after the window, so the dialog is deleted first. The other way round the window
    // would delete its child and the pointer would delete it again.
    std::unique_ptr<QFileDialog> dialog(qt::CreateSaveDialog(request, &inner));
    EXPECT_EQ(dialog->parentWidget(), &window) << "modal to the window, not to a part of it";
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_EQ(fs::path(dialog->directory().absolutePath().toStdString()), root.Path() / "Papers");
    EXPECT_EQ(dialog->nameFilters(),
              QStringList({"HTML Files (*.htm *.html)", "Text Files (*.txt *.text)", "All files (*)"}));
    EXPECT_EQ(dialog->selectedNameFilter(), "HTML Files (*.htm *.html)");
    // The suffix goes without its dot: ".htm" becomes "htm".
    EXPECT_EQ(dialog->defaultSuffix(), "htm");
    ASSERT_FALSE(dialog->selectedFiles().isEmpty());
    EXPECT_TRUE(dialog->selectedFiles().first().contains("Weather _ today")) << dialog->selectedFiles().first().toStdString();

    // The user picks another type: a name typed without an extension gets that one.
    emit dialog->filterSelected("Text Files (*.txt *.text)");
    EXPECT_EQ(dialog->defaultSuffix(), "txt");
    emit dialog->filterSelected("All files (*)");
    // "All files" has no extension to add, so a typed name would stay as it is.
    EXPECT_EQ(dialog->defaultSuffix(), "");

    // Neither of the last two folders exists, so the search has to climb two levels to Papers.
    request.StartFolder = root.Path() / "Papers" / "gone" / "deeper";
    std::unique_ptr<QFileDialog> elsewhere(qt::CreateSaveDialog(request, nullptr));
    EXPECT_EQ(fs::path(elsewhere->directory().absolutePath().toStdString()), root.Path() / "Papers")
        << "a missing folder opens its nearest existing parent";
    // Without a parent there is no window to be modal to, so the dialog blocks the whole
    // application.
    EXPECT_EQ(elsewhere->windowModality(), Qt::ApplicationModal);
}

// Installs the pickers around each test and offers HTML first, which is why a name without an
// extension ends in .htm below.
class QtSavePickerFlow : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        uninstall_ = qt::InstallQtPickers();
        picker_.FileTypeChoices().Insert("HTML Files", {".htm", ".html"});
        picker_.FileTypeChoices().Insert("All files", {"."});
        picker_.SuggestedFileName("page");
    }
    void TearDown() override { uninstall_(); }

    storage::FileSavePicker picker_;
    TempFolder root_;

private:
    std::function<void()> uninstall_;
};

TEST_F(QtSavePickerFlow, AcceptingCreatesTheFileWithTheTypesExtensionAndCancellingGivesNone) {
    const auto pick = picker_.PickSaveFileAsync();
    QFileDialog* dialog = OpenSavePicker();
    ASSERT_TRUE(dialog);
    // Moves the dialog to the temporary folder, as accepting creates a real file.
    dialog->setDirectory(QString::fromStdString(root_.Path().string()));
    // This is the object name Qt gives the name field of its own dialog; a native dialog would
    // have no such child.
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), "page") << "the suggested name";
    name->setText("typed");  // as the user types, without an extension
    // QFileDialog keeps accept protected, so it is invoked by name as a slot.
    QMetaObject::invokeMethod(dialog, "accept");
    const auto file = Await(pick);
    ASSERT_TRUE(file && *file);
    EXPECT_EQ((*file)->FileSystemPath(), root_.Path() / "typed.htm");
    EXPECT_TRUE(fs::is_regular_file(root_.Path() / "typed.htm"));

    const auto cancelled = picker_.PickSaveFileAsync();
    dialog = OpenSavePicker();
    ASSERT_TRUE(dialog);
    dialog->reject();
    const auto none = Await(cancelled);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, nullptr);
}

class QtDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestApplication();
        core_ = qt::QtCoreBackend::Install();
        // The factory gives plain widgets in place of drawn content; these tests need just the
        // windows.
        views_ = qt::QtViews::Install([](const ui::ElementPtr&, QWidget* parent) { return new QWidget(parent); });
        // The condition is never true, so this simply runs the event loop for 50 ms and lets
        // queued work finish.
        PumpUntil([] { return false; }, 50ms);
    }
    void TearDown() override {
        // Empty when a test did not call InstallDisplay, and calling an empty std::function
        // throws.
        if (uninstall_) uninstall_();
        views_.reset();
        core_->Shutdown();
        core_.reset();
    }
    // Kept out of SetUp so that a test can pass its own source of screen facts, or none for the
    // real ones.
    void InstallDisplay(qt::ScreenFacts facts = {}) {
        uninstall_ = qt::InstallQtDisplay(std::move(facts));
        PumpUntil([] { return false; }, 50ms);
    }

    std::shared_ptr<qt::QtCoreBackend> core_;
    std::shared_ptr<qt::QtViews> views_;

private:
    std::function<void()> uninstall_;
};

TEST_F(QtDisplayTest, AViewReportsTheScreenOfItsWindow) {
    InstallDisplay();
    const auto main = ui::CoreApplication::MainView();
    QWidget* window = qt::WindowOfView(main);
    ASSERT_EQ(window, views_->WindowOf(main));
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const auto display = main->DisplayInformation();
    EXPECT_EQ(display->Facts(), qt::DisplayFactsFor(*screen));
    EXPECT_EQ(display->RawPixelsPerViewPixel(), screen->devicePixelRatio());
    // The logical density is 96 times the pixel ratio, and the raw width is scaled likewise: at a
    // ratio of 2, 192 dpi, and 3840 pixels for a screen 1920 wide.
    EXPECT_EQ(display->LogicalDpi(), static_cast<float>(96.0 * screen->devicePixelRatio()));
    EXPECT_EQ(display->ScreenWidthInRawPixels(),
              static_cast<std::uint32_t>(screen->geometry().width() * screen->devicePixelRatio()));
}

TEST_F(QtDisplayTest, AScreenThatChangesItsDensityRaisesDpiChangedOnTheViewsThread) {
    double ratio = 1.0;
    // The ratio is captured by reference, so assigning to it later changes what the screen seems
    // to report; 2.0 becomes 200, the value for Scale200Percent.
    InstallDisplay([&](const QScreen& screen) {
        auto facts = qt::DisplayFactsFor(screen);
        facts.RawPixelsPerViewPixel = ratio;
        facts.ResolutionScale = static_cast<ui::ResolutionScale>(static_cast<int>(ratio * 100));
        return facts;
    });
    const auto main = ui::CoreApplication::MainView();
    int raised = 0;
    ui::ViewPtr raisedOn;
    main->DisplayInformation()->DpiChanged += [&](ui::DisplayInformation&) {
        ++raised;
        // Noted inside the handler, since the current view tells on whose thread the event was
        // raised.
        raisedOn = ui::CoreApplication::GetCurrentView();
    };
    QScreen* screen = qt::WindowOfView(main)->screen();
    ASSERT_TRUE(screen);

    // Emitted by hand while the facts are still the same: the signal alone must not raise the
    // event. With nothing to wait for, the test gives it a fixed time.
    emit screen->logicalDotsPerInchChanged(96);
    PumpUntil([] { return false; }, 50ms);
    EXPECT_EQ(raised, 0) << "nothing changed";

    ratio = 2.0;
    emit screen->logicalDotsPerInchChanged(192);
    ASSERT_TRUE(PumpUntil([&] { return raised == 1; }));
    EXPECT_EQ(raisedOn, main);
    EXPECT_EQ(main->DisplayInformation()->ResolutionScale(), ui::ResolutionScale::Scale200Percent);
    EXPECT_EQ(main->DisplayInformation()->LogicalDpi(), 192.0f);
}

TEST_F(QtDisplayTest, ASavePickerFromAViewIsModalToItsWindow) {
    const auto uninstall = qt::InstallQtPickers();
    const auto main = ui::CoreApplication::MainView();
    views_->WindowOf(main)->show();
    // Lives outside the lambda because the picker in there is gone before the dialog is answered.
    // The pick is made on the view's dispatcher, which makes that view the current one.
    core::IAsyncOperation<std::shared_ptr<storage::StorageFile>> pick;
    (void)main->Dispatcher()->RunAsync(core::CoreDispatcherPriority::Normal, [&] {
        storage::FileSavePicker picker;
        picker.FileTypeChoices().Insert("All files", {"."});
        pick = picker.PickSaveFileAsync();
    });
    // Once the dialog is visible the lambda has run, so pick holds the operation awaited below.
    QFileDialog* dialog = OpenSavePicker();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), views_->WindowOf(main));
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    dialog->reject();
    const auto none = Await(pick);
    ASSERT_TRUE(none);
    EXPECT_EQ(*none, nullptr);
    uninstall();
}

}  // namespace
