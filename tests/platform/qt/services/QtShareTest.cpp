// The desktop's share UI: the program's share dialog, worked with its buttons as a user would,
// over the real clipboard and a stand-in mailer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "platform/qt/services/QtServiceBackends.h"
#include "platform/ui/services/DataTransferManager.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/QtTestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;
using namespace std::chrono_literals;
using brivel::testing::TempFolder;

// Drives the share dialog by pressing its named buttons. Share opens it with a filled package, and
// the package's events record the outcome in `ended` and `target`, which the tests poll through
// Pump. A test that shares more than once has to reset these itself.
class QtShareTest : public brivel::testing::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        brivel::testing::TestApplication();
        // Each install call returns the function that undoes it; TearDown runs them in reverse
        // order.
        uninstallClipboard_ = qt::InstallQtClipboard();
        uninstallShare_ = qt::InstallQtShare();
    }
    void TearDown() override {
        // A test that stopped early may have left its dialog open, and it must not outlive the
        // backend that showed it.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == "brivelShareDialog") widget->close();
        // The condition never holds, so this pumps for the whole 50 ms and lets the closing finish
        // while the backends are still installed.
        Pump([] { return false; }, 50ms);
        uninstallShare_();
        uninstallClipboard_();
        HeadlessTest::TearDown();
    }

    // Runs both loops until `done` holds.
    bool Pump(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        // The program's own loop is drained inside the condition, so it advances on each poll
        // while the helper pumps Qt.
        return brivel::testing::PumpUntil(
            [&] {
                RunUntilIdle();
                return done();
            },
            limit);
    }

    // Shares what `fill` puts in the package; the dialog that shows.
    QWidget* Share(std::function<void(ui::DataPackage&)> fill) {
        const auto manager = ui::DataTransferManager::GetForCurrentView();
        // Without this the handler of an earlier Share would also run and fill the new package.
        if (token_) manager->DataRequested -= token_;
        // `fill` is captured by copy because the handler stays registered after Share has
        // returned.
        token_ = manager->DataRequested += [this, fill](ui::DataTransferManager&, ui::DataRequestedEventArgs& args) {
            const auto package = args.Request()->Data();
            package->ShareCompleted += [this](ui::DataPackage&, const ui::ShareCompletedEventArgs& e) {
                // Only a completed share names a target. A cancelled one sets `ended` alone, which
                // is how the tests tell the two apart.
                target = e.ShareTarget;
                ended = true;
            };
            package->ShareCanceled += [this](ui::DataPackage&) { ended = true; };
            fill(*package);
        };
        ui::DataTransferManager::ShowShareUI();
        QWidget* dialog = nullptr;
        // Hidden dialogs are skipped, so one closed by an earlier share is not returned. If none
        // shows within the limit, the result is null.
        Pump([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == "brivelShareDialog" && widget->isVisible()) dialog = widget;
            return dialog != nullptr;
        });
        return dialog;
    }

    // The assertion leaves only this function, so after a button is not found the test itself goes
    // on with a recorded failure.
    static void Click(QWidget* dialog, const char* name) {
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        button->click();
    }

    std::optional<std::string> target;
    bool ended = false;

private:
    core::EventToken token_;
    std::function<void()> uninstallClipboard_;
    std::function<void()> uninstallShare_;
};

// A page with title, link and text. The tags in the text are there to show that it travels
// literally and is not treated as markup.
void FillPage(ui::DataPackage& package) {
    package.Properties().Title("URL Share");
    package.SetWebLink(core::Uri("https://example.com/notes.txt"));
    package.SetText("Trail notes: <b>north</b> ridge");
}

}  // namespace

TEST_F(QtShareTest, CopyingPutsTheLinkOrTheTextOnTheClipboard) {
    QWidget* dialog = Share(FillPage);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), "URL Share");
    ASSERT_TRUE(dialog->findChild<QLineEdit*>("sharedLink"));
    EXPECT_EQ(dialog->findChild<QLineEdit*>("sharedLink")->text(), "https://example.com/notes.txt");
    Click(dialog, "copyLink");
    ASSERT_TRUE(Pump([&] { return ended; }));
    EXPECT_EQ(target, "clipboard");
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_EQ(mime->text(), "https://example.com/notes.txt");
    ASSERT_EQ(mime->urls().size(), 1);

    // Still true from the first share, it would end the next wait at once.
    ended = false;
    dialog = Share(FillPage);
    ASSERT_TRUE(dialog);
    Click(dialog, "copyText");
    ASSERT_TRUE(Pump([&] { return ended; }));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Trail notes: <b>north</b> ridge");

    ended = false;
    // Holds "clipboard" from the earlier shares, which would make the check for a cancelled share
    // fail.
    target.reset();
    dialog = Share([](ui::DataPackage& package) { package.SetWebLink(core::Uri("https://example.com/")); });
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(dialog->findChild<QPushButton*>("copyText")) << "no text, no text to copy";
    Click(dialog, "cancelShare");
    ASSERT_TRUE(Pump([&] { return ended; }));
    EXPECT_FALSE(target) << "closed without sharing";
}

TEST_F(QtShareTest, MailGoesToTheMailerAsPlainArgumentsOrSaysWhyNot) {
    TempFolder folder;
    const fs::path script = folder.Path() / "mailer.sh";
    const fs::path log = folder.Path() / "args.txt";
    // The arguments go to a ".part" file that is then renamed, so the log appears only once it is
    // complete and its existence is enough to wait for.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s|' \"$a\"; done > '" << log.string()
                          << ".part'\nmv '" << log.string() << ".part' '" << log.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);

    ::setenv("BRIVEL_EMAILER", (folder.Path() / "missing").c_str(), 1);
    QWidget* dialog = Share(FillPage);
    ASSERT_TRUE(dialog);
    Click(dialog, "sendEmail");
    // Pumps for the full 100 ms, so that a share which wrongly ended after the failed start would
    // be noticed.
    Pump([] { return false; }, 100ms);
    EXPECT_FALSE(ended) << "the dialog stays for another choice";
    ASSERT_TRUE(dialog->findChild<QLabel*>("shareProblem"));
    EXPECT_TRUE(dialog->findChild<QLabel*>("shareProblem")->isVisible());

    ::setenv("BRIVEL_EMAILER", script.c_str(), 1);
    // The same dialog is used again, now with a working mailer. The variable is cleared right
    // after the click, so it has to be read during the click.
    Click(dialog, "sendEmail");
    ::unsetenv("BRIVEL_EMAILER");
    ASSERT_TRUE(Pump([&] { return ended; }));
    EXPECT_EQ(target, "xdg-email");
    ASSERT_TRUE(Pump([&] { return fs::exists(log); }));
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    // Four arguments, each followed by a bar. The body is a single argument made of the link, an
    // empty line and the text with its tags unchanged.
    EXPECT_EQ(text.str(), "--subject|URL Share|--body|https://example.com/notes.txt\n\nTrail notes: <b>north</b> ridge|");
    // The variable is unset by now, so this is the fallback.
    EXPECT_EQ(qt::DefaultMailer(), "xdg-email");
}

TEST_F(QtShareTest, NothingToShareIsSaidInsteadOfOffered) {
    QWidget* dialog = Share([](ui::DataPackage&) {});
    ASSERT_TRUE(dialog);
    // An empty package brings up a plain message box under the same object name, which is why
    // Share finds it too.
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text().toStdString(), ui::DataTransferManager::NothingToShareText);
    box->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(Pump([&] { return ended; }));
    // Confirming the message ends the share as cancelled, with no target.
    EXPECT_FALSE(target);
}
