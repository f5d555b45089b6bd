/*
 * Exercises the Qt service backends mostly through the platform API, and compares the outcome with
 * real Qt objects such as the clipboard, the palette and message boxes. The base fixture sets up
 * the application before it installs the backends. Results arrive asynchronously, so the tests
 * pass operations to Await, which keeps Qt's queue moving on the test thread. Launcher tests run a
 * shell script as the opener; it logs its arguments and then creates a marker file that
 * ReadWhenWritten waits for. Clipboard and palette are shared by the whole process, so each test
 * sets what it needs and removes the handlers it added.
 */
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>
#include <QPalette>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "platform/core/Async.h"
#include "platform/core/Uri.h"
#include "platform/qt/services/QtServiceBackends.h"
#include "platform/qt/services/QtServices.h"
#include "platform/system/NetworkInformation.h"
#include "platform/system/PowerManager.h"
#include "platform/system/ToastContent.h"
#include "platform/system/ToastNotification.h"
#include "platform/system/UISettings.h"
#include "platform/system/VibrationDevice.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/services/Clipboard.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/QtTestSupport.h"

namespace {
using brivel::testing::TestApplication;


namespace fs = std::filesystem;
using namespace platform;
using brivel::testing::TempFolder;

// The operation's result once it completed from another thread, pumping Qt's queue meanwhile.
template <class T>
T Await(const core::IAsyncOperation<T>& operation) {
    // The limit turns an operation that never completes into a failed expectation below instead of
    // a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (operation.Status() == core::AsyncStatus::Started && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Checked before the result is read, so a timeout, an error or a cancellation shows up as a
    // status mismatch.
    EXPECT_EQ(operation.Status(), core::AsyncStatus::Completed);
    return operation.GetResults();
}

// Waits for the ".done" marker, not the log itself, because the shell creates the log as soon as
// it opens the redirection, before anything is written. It does not pump Qt. After the time limit
// it returns whatever is there, or an empty text if there is no file, and the caller's comparison
// fails.
std::string ReadWhenWritten(const fs::path& file) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(file.string() + ".done") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class QtServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application has to exist before the backends are installed, because they work with
        // Qt's GUI objects.
        TestApplication();
        platform::qt::InstallQtServices();
    }
};

// A stand-in opener that writes how many arguments it got and each one on its own line.
class LauncherTest : public QtServicesTest {
protected:
    void SetUp() override {
        QtServicesTest::SetUp();
        script_ = folder_.Path() / "opener.sh";
        log_ = folder_.Path() / "args.txt";
        std::ofstream(script_) << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                               << log_.string() << "'\ntouch '" << log_.string() << ".done'\n";
        // A newly written file has no execute permission, and the script could not be started as a
        // program without it.
        fs::permissions(script_, fs::perms::owner_all);
    }
    TempFolder folder_;
    fs::path script_;
    fs::path log_;
};

TEST_F(LauncherTest, OpenerComesFromTheEnvironment) {
    ::setenv("BRIVEL_OPENER", "/opt/opener", 1);
    // Each check builds its own launcher, so neither result depends on a value an earlier one may
    // have kept.
    EXPECT_EQ(platform::qt::QtLauncher().Opener(), "/opt/opener");
    ::unsetenv("BRIVEL_OPENER");
    EXPECT_EQ(platform::qt::QtLauncher().Opener(), "xdg-open");
}

TEST_F(LauncherTest, HostileAddressIsOneArgument) {
    platform::qt::QtLauncher launcher(script_.string());
    // Holds a command separator, two kinds of command substitution, a pipe, a background sign,
    // spaces and both kinds of quotes. Passed through a shell, it would be split or executed.
    const auto uri = core::Uri::TryCreate("https://example.com/a;b$(touch x)`id`&c=d|e 'f' \"g\"");
    ASSERT_TRUE(uri);
    EXPECT_TRUE(Await(launcher.LaunchUri(*uri)));
    // The leading 1 proves that the address arrived as one argument. It is compared with
    // AbsoluteUri because parsing may have changed the spelling of the input.
    EXPECT_EQ(ReadWhenWritten(log_), "1\n" + uri->AbsoluteUri() + "\n");
    // This file would appear if a shell had run the "touch x" inside the address.
    EXPECT_FALSE(fs::exists(fs::current_path() / "x"));
}

TEST_F(LauncherTest, FileIsOpenedByItsAbsolutePath) {
    // The space is deliberate: a path split at it would be logged with a count of 2.
    const auto file = folder_.Path() / "page one.html";
    std::ofstream(file) << "<p>hi</p>";
    platform::qt::QtLauncher launcher(script_.string());
    EXPECT_TRUE(Await(launcher.LaunchFile(file)));
    EXPECT_EQ(ReadWhenWritten(log_), "1\n" + file.string() + "\n");
}

// An opener would take a target with a leading dash as an option, not as a file, so the launcher
// has to answer false without starting anything.
TEST_F(LauncherTest, OptionLikeTargetsAreRefused) {
    platform::qt::QtLauncher launcher(script_.string());
    EXPECT_FALSE(Await(launcher.LaunchFile("-x")));
    EXPECT_FALSE(Await(launcher.LaunchFile("--version")));
    // Nothing signals that a process was not started, so this pause gives a wrongly started script
    // time to leave its log.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(log_));
}

TEST_F(LauncherTest, ProgramsAreNeverOpened) {
    platform::qt::QtLauncher launcher(script_.string());
    // The script itself is the target here: it exists and has the execute permission, yet it must
    // be refused.
    EXPECT_FALSE(Await(launcher.LaunchFile(script_)));
    // This entry is written without execute permission, so a check of the permission bits alone
    // would let it through.
    const auto entry = folder_.Path() / "app.desktop";
    std::ofstream(entry) << "[Desktop Entry]\nExec=sh\n";
    EXPECT_FALSE(Await(launcher.LaunchFile(entry)));
    // The same script as a file: address, so that LaunchUri cannot be used to get round the
    // refusal in LaunchFile. QUrl does the escaping of the path.
    const auto address = core::Uri::TryCreate(QUrl::fromLocalFile(QString::fromStdString(script_.string())).toString().toStdString());
    ASSERT_TRUE(address);
    EXPECT_FALSE(Await(launcher.LaunchUri(*address)));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(fs::exists(log_));
}

// A process that cannot be started must give a completed operation holding false; Await would
// report an error status or one still pending.
TEST_F(LauncherTest, MissingOpenerCompletesWithFalse) {
    platform::qt::QtLauncher launcher((folder_.Path() / "no-such-opener").string());
    EXPECT_FALSE(Await(launcher.LaunchUri(*core::Uri::TryCreate("https://example.com/"))));
}

TEST_F(LauncherTest, TheModelUsesTheInstalledLauncher) {
    ::setenv("BRIVEL_OPENER", script_.c_str(), 1);
    // Installed a second time, now with the variable set. The variable is cleared before the
    // launch, so the test passes only if the opener was picked up during installation.
    platform::qt::InstallQtServices();
    ::unsetenv("BRIVEL_OPENER");
    EXPECT_TRUE(Await(system::Launcher::LaunchUriAsync(*core::Uri::TryCreate("https://example.com/x"))));
    EXPECT_EQ(ReadWhenWritten(log_), "1\nhttps://example.com/x\n");
}

TEST_F(QtServicesTest, ClipboardTextRoundTrip) {
    auto package = std::make_shared<ui::DataPackage>();
    package->SetText("héllo <clip>");
    ui::Clipboard::SetContent(package);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "héllo <clip>");

    // Written straight through Qt, as a change from outside the platform API. The view must now
    // show this text and not the package set earlier.
    QGuiApplication::clipboard()->setText(QStringLiteral("from another program"));
    const auto view = ui::Clipboard::GetContent();
    ASSERT_TRUE(view.Contains(ui::StandardDataFormats::Text()));
    EXPECT_EQ(Await(view.GetTextAsync()), "from another program");
}

TEST_F(QtServicesTest, ClipboardLinksAndHtmlTravel) {
    auto package = std::make_shared<ui::DataPackage>();
    package->SetWebLink(*core::Uri::TryCreate("https://example.com/page"));
    ui::Clipboard::SetContent(package);
    // The clipboard owns this object and may replace it when its content changes, so it is not
    // used after the next SetContent.
    const auto* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    ASSERT_EQ(mime->urls().size(), 1u);
    EXPECT_EQ(mime->urls().front().toString().toStdString(), "https://example.com/page");
    // The link is also offered as plain text, so that programs which paste only text still get the
    // address.
    EXPECT_EQ(mime->text().toStdString(), "https://example.com/page");
    const auto view = ui::Clipboard::GetContent();
    EXPECT_EQ(Await(view.GetWebLinkAsync()).AbsoluteUri(), "https://example.com/page");

    auto html = std::make_shared<ui::DataPackage>();
    // This clipboard format puts a header of offsets before the markup. Qt holds plain HTML, so
    // the header has to be dealt with in both directions.
    html->SetHtmlFormat(
        "Version:0.9\r\nStartHTML:0000000097\r\nEndHTML:0000000150\r\nStartFragment:0000000129\r\n"
        "EndFragment:0000000135\r\n<html><body><!--StartFragment--><b>x</b>");
    ui::Clipboard::SetContent(html);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasHtml());
    const auto back = Await(ui::Clipboard::GetContent().GetHtmlFormatAsync());
    // Only the presence of the header is checked, since the offsets and the wrapping may differ
    // after the round trip.
    EXPECT_NE(back.find("StartFragment:"), std::string::npos);
}

TEST_F(QtServicesTest, ClipboardChangesAreReported) {
    // Atomic, so the handler may count from a thread other than the one polling below.
    std::atomic<int> changes{0};
    const auto token = ui::Clipboard::ContentChanged.Add([&] { ++changes; });
    QGuiApplication::clipboard()->setText(QStringLiteral("changed"));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (changes == 0 && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The handler refers to the local counter, so it has to go before the test returns.
    ui::Clipboard::ContentChanged.Remove(token);
    // More than one report for a single change is accepted.
    EXPECT_GT(changes.load(), 0);
}

TEST_F(QtServicesTest, PaletteColoursReachUISettings) {
    // Starts from the current palette so that only three roles change. Their channels differ, so
    // swapped red and blue would be noticed.
    QPalette palette = QGuiApplication::palette();
    palette.setColor(QPalette::Window, QColor(0x10, 0x20, 0x30));
    palette.setColor(QPalette::WindowText, QColor(0xF0, 0xE0, 0xD0));
    palette.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
    std::atomic<int> changes{0};
    // Subscribed before the palette is set, or the report could be lost.
    const auto token = system::UISettings::ColorValuesChanged.Add([&] { ++changes; });
    QApplication::setPalette(palette);
    QCoreApplication::processEvents();
    EXPECT_EQ(system::UISettings::GetColorValue(system::UIColorType::Background), ui::Color::FromArgb(0xFF, 0x10, 0x20, 0x30));
    EXPECT_EQ(system::UISettings::GetColorValue(system::UIColorType::Foreground), ui::Color::FromArgb(0xFF, 0xF0, 0xE0, 0xD0));
    EXPECT_EQ(system::UISettings::GetColorValue(system::UIColorType::Accent), ui::Color::FromArgb(0xFF, 0x00, 0x78, 0xD7));
    const auto dark = system::UISettings::GetColorValue(system::UIColorType::AccentDark1);
    // Only the direction is tested: the darker accent must have less blue than the accent's 0xD7,
    // whatever the exact shade.
    EXPECT_LT(dark.B, 0xD7);
    // This wait does not pump Qt, so it is met only by a report already made during processEvents
    // above or by one from another thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (changes == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    system::UISettings::ColorValuesChanged.Remove(token);
    EXPECT_GT(changes.load(), 0);
}

TEST_F(QtServicesTest, ToastsWithoutABusDoNothing) {
    system::ToastContent content;
    content.Visual.BindingGeneric.Children = {{"Download finished"}, {"file.zip"}};
    content.Launch = "downloads";
    system::XmlDocument xml;
    xml.LoadXml(content.GetContent());
    system::ToastNotification toast(xml);
    // The toast has no visible result to compare here; the test asks only that Show does not throw
    // and that the events it queued can be processed.
    EXPECT_NO_THROW(system::ToastNotificationManager::CreateToastNotifier().Show(toast));
    QCoreApplication::processEvents();
}

TEST_F(QtServicesTest, NetworkReportsALevel) {
    const auto profile = system::NetworkInformation::GetInternetConnectionProfile();
    // The result depends on the machine running the test, so no profile at all is a valid answer,
    // and so is any of the four levels below.
    if (!profile) {
        SUCCEED() << "the system reports no connection";
        return;
    }
    const auto level = profile->GetNetworkConnectivityLevel();
    EXPECT_TRUE(level == system::NetworkConnectivityLevel::None || level == system::NetworkConnectivityLevel::LocalAccess ||
                level == system::NetworkConnectivityLevel::ConstrainedInternetAccess ||
                level == system::NetworkConnectivityLevel::InternetAccess);
}

TEST_F(QtServicesTest, DesktopHasNoEnergySaverWithoutTheDaemonAndNoMotor) {
    // The state of the host is not known, so any of the three values passes, while the vibration
    // device must be null on a desktop.
    const auto status = system::PowerManager::EnergySaverStatus();
    EXPECT_TRUE(status == system::EnergySaverStatus::Disabled || status == system::EnergySaverStatus::Off ||
                status == system::EnergySaverStatus::On);
    EXPECT_EQ(system::VibrationDevice::GetDefault(), nullptr);
}

// Polls up to 200 times with 5 ms pauses, so for at least a second, and returns the first visible
// message box or null. Callers must check for null, and there should be no second box open, as it
// could be returned instead.
QMessageBox* OpenMessageBox() {
    for (int attempt = 0; attempt < 200; ++attempt) {
        QCoreApplication::processEvents();
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return nullptr;
}

TEST_F(QtServicesTest, MessageDialogAnswersWithTheChosenCommand) {
    ui::MessageDialog dialog("Leave the page?", "Brivel");
    bool invoked = false;
    dialog.Commands().push_back(std::make_shared<ui::UICommand>("Stay", std::optional<std::int32_t>(1)));
    dialog.Commands().push_back(std::make_shared<ui::UICommand>(
        "Leave", [&](const std::shared_ptr<ui::UICommand>&) { invoked = true; }, std::optional<std::int32_t>(2)));
    // Returns before the user has answered, which leaves the test free to find the box and press
    // its button.
    const auto answer = dialog.ShowAsync();
    auto* box = OpenMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text().toStdString(), "Leave the page?");
    EXPECT_EQ(box->windowTitle().toStdString(), "Brivel");
    QAbstractButton* leave = nullptr;
    // Looked up by label because Qt arranges buttons by role and platform, not in the order they
    // were added.
    for (auto* button : box->buttons())
        if (button->text() == QStringLiteral("Leave")) leave = button;
    ASSERT_TRUE(leave);
    leave->click();
    const auto chosen = Await(answer);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Id(), 2);
    // Checked after Await, so the command's handler must have run by the time the operation
    // completes.
    EXPECT_TRUE(invoked);
}

TEST_F(QtServicesTest, MessageDialogWithoutCommandsGetsTheCloseButton) {
    ui::MessageDialog dialog("Saved");
    const auto answer = dialog.ShowAsync();
    auto* box = OpenMessageBox();
    ASSERT_TRUE(box);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().front()->text().toStdString(), ui::MessageDialog::CloseLabel);
    // Closing the window, without pressing the button, must still give the implied close command
    // and not null.
    box->close();
    const auto chosen = Await(answer);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Label(), ui::MessageDialog::CloseLabel);
}

TEST_F(QtServicesTest, MessageDialogClosedWithoutACancelCommandGivesNull) {
    ui::MessageDialog dialog("Open the file?");
    dialog.Commands().push_back(std::make_shared<ui::UICommand>("Open"));
    dialog.Commands().push_back(std::make_shared<ui::UICommand>("Save"));
    const auto answer = dialog.ShowAsync();
    auto* box = OpenMessageBox();
    ASSERT_TRUE(box);
    box->close();
    // With two commands and no cancel index there is nothing to fall back on, so the operation
    // completes normally with a null command.
    EXPECT_EQ(Await(answer), nullptr);
}

TEST_F(QtServicesTest, MessageDialogClosedWithACancelCommandGivesIt) {
    ui::MessageDialog dialog("Delete?");
    dialog.Commands().push_back(std::make_shared<ui::UICommand>("Delete", std::optional<std::int32_t>(1)));
    dialog.Commands().push_back(std::make_shared<ui::UICommand>("Keep", std::optional<std::int32_t>(2)));
    // The index counts from zero, so 1 means "Keep", whose own id is 2; closing the box must
    // return that command.
    dialog.CancelCommandIndex(1);
    const auto answer = dialog.ShowAsync();
    auto* box = OpenMessageBox();
    ASSERT_TRUE(box);
    box->close();
    const auto chosen = Await(answer);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->Id(), 2);
}

TEST_F(QtServicesTest, DisplayFactsComeFromTheScreen) {
    auto* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const auto facts = platform::qt::DisplayFactsFor(*screen);
    EXPECT_EQ(facts.RawPixelsPerViewPixel, screen->devicePixelRatio());
    // The cast drops the fraction: a width of 1366 at a ratio of 1.25 gives 1707.5 and is expected
    // as 1707.
    EXPECT_EQ(facts.ScreenWidthInRawPixels,
              static_cast<std::uint32_t>(screen->geometry().width() * screen->devicePixelRatio()));
    EXPECT_NE(facts.ResolutionScale, ui::ResolutionScale::Invalid);
}

}  // namespace
