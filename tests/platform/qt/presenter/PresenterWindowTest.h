#pragma once
// Element trees shown in a plain window, for tests of the presenter.
#include <QApplication>
#include <QDialog>
#include <QWidget>

#include <memory>

#include "platform/qt/presenter/Presenter.h"
#include "platform/ui/KeyboardAccelerator.h"
#include "platform/ui/UIElement.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/flyouts/ContentDialog.h"
#include "tests/support/HeadlessTest.h"
#include "tests/support/QtTestSupport.h"

namespace brivel::testing {

class PresenterWindowTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        TestApplication();
        window_ = std::make_unique<QWidget>();
        window_->resize(640, 480);
    }
    void TearDown() override {
        if (dialogBackend_) platform::ui::UninstallContentDialogBackend(dialogBackend_);
        window_.reset();
        QApplication::processEvents();
        HeadlessTest::TearDown();
    }
    QWidget* Show(const platform::ui::ElementPtr& root) {
        QWidget* widget = platform::qt::Presenter::Present(root, window_.get());
        widget->resize(window_->size());
        window_->show();
        QApplication::processEvents();
        return widget;
    }
    // Content dialogs shown by the desktop presenter in place of the headless ones.
    void UseDesktopDialogs() {
        UninstallDialogs();
        dialogBackend_ = platform::qt::Presenter::MakeContentDialogBackend();
        platform::ui::InstallContentDialogBackend(dialogBackend_);
    }
    // The window of the dialog just shown, once the loops have run.
    QDialog* ShownDialog() {
        RunUntilIdle();
        QApplication::processEvents();
        return window_->findChild<QDialog*>();
    }
    std::unique_ptr<QWidget> window_;
    std::shared_ptr<platform::ui::ContentDialogBackend> dialogBackend_;
};

// A button that Ctrl+T invokes; `clicks` counts its clicks (it must outlive the button).
inline std::shared_ptr<platform::ui::Button> ControlTButton(int& clicks) {
    namespace ui = platform::ui;
    auto button = ui::Make<ui::Button>();
    auto accelerator = std::make_shared<ui::KeyboardAccelerator>();
    accelerator->Key = ui::VirtualKey::T;
    accelerator->Modifiers = ui::VirtualKeyModifiers::Control;
    button->KeyboardAccelerators().push_back(accelerator);
    button->Click += [&clicks](ui::ButtonBase&, ui::RoutedEventArgs&) { ++clicks; };
    return button;
}

// The widget made for the element named `name`.
template <class W>
W* Named(QWidget* root, const char* name) {
    if (root->objectName() == QLatin1String(name)) return qobject_cast<W*>(root);
    return root->findChild<W*>(QLatin1String(name));
}

}  // namespace brivel::testing
