// Things the user presses or picks: buttons and commands, toggle switches and combo boxes.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>

#include "platform/qt/presenter/ElementView.h"
#include "platform/qt/presenter/GlyphIcons.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/qt/presenter/ViewKinds.h"
#include "platform/ui/controls/AppBarButton.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/IconElement.h"
#include "platform/ui/controls/ItemValues.h"
#include "platform/ui/controls/ToggleButton.h"
#include "platform/ui/controls/ToggleSwitch.h"
#include "platform/ui/items/ComboBox.h"

namespace platform::qt::presenter {

namespace {

// Buttons, check boxes, radio buttons and the commands of command bars.
class ButtonView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    // The cast holds for the four widget kinds the factories below create. Qt sends pressed,
    // released and clicked in that order for a completed click, and the handlers test Detached()
    // because a signal may still arrive when the view no longer serves its element.
    void ConnectWidget() override {
        auto* button = static_cast<QAbstractButton*>(Widget());
        // The model is pressed while the pointer holds the button down (its handlers may ask).
        QObject::connect(button, &QAbstractButton::pressed, this, [this] {
            if (auto* model = As<ui::ButtonBase>(); model && !Detached()) model->PressFromUser();
        });
        // Qt sends released also when the pointer is dragged off the held button, with no clicked
        // after it. That is why the click is raised from the clicked handler and not from here.
        QObject::connect(button, &QAbstractButton::released, this, [this] {
            if (auto* model = As<ui::ButtonBase>(); model && !Detached()) model->ReleaseFromUser(false);
        });
        // Qt has already flipped a checkable widget when clicked arrives, so the Refresh at the
        // end overwrites that state with the model's. Setting the state from code does not send
        // clicked, so Refresh cannot loop back here.
        QObject::connect(button, &QAbstractButton::clicked, this, [this] {
            if (Detached()) return;
            if (auto* model = As<ui::ButtonBase>()) model->RaiseClick();
            Refresh();  // a toggle button's state after the click
        });
    }

    // A null icon makes WatchIcon take its handler off the current icon and drop the pointer,
    // without subscribing anew.
    void UnsubscribeOwn() override { WatchIcon(nullptr); }

    // Brings text, icon, flatness and check state in line with the model. The text starts empty
    // and stays so for a button with a content element, because that element is laid over the
    // button as a child.
    void Refresh() override {
        auto* button = static_cast<QAbstractButton*>(Widget());
        QString text;
        if (auto* command = dynamic_cast<ui::ICommandBarElement*>(Element().get())) {
            QString label;
            ui::ElementPtr icon;
            ui::CommandBarLabelPosition position = ui::CommandBarLabelPosition::Default;
            if (auto* app = As<ui::AppBarButton>())
                label = ToQ(app->Label()), icon = app->Icon(), position = app->LabelPosition();
            if (auto* toggle = As<ui::AppBarToggleButton>())
                label = ToQ(toggle->Label()), icon = toggle->Icon(), position = toggle->LabelPosition();
            // The command may hold another icon element than at the last refresh, so the watch is
            // renewed here; for the same icon it returns at once.
            WatchIcon(icon);
            QIcon drawn;
            // An icon of another kind than FontIcon leaves this null, and the command then shows
            // its label as text.
            if (auto* font = dynamic_cast<ui::FontIcon*>(icon.get())) drawn = IconOfGlyph(font->Glyph());
            // A compact command shows its icon alone and its label as its tip; a glyph without
            // an icon never shows as a box: the label stands in for it.
            const bool labelHidden = command->IsCompact() || position == ui::CommandBarLabelPosition::Collapsed;
            auto* tool = qobject_cast<QToolButton*>(button);
            if (!drawn.isNull()) {
                button->setIcon(drawn);
                button->setIconSize(QSize(CommandIconSize, CommandIconSize));
                if (tool) tool->setToolButtonStyle(labelHidden ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
                // The label is set even when it is hidden: the icon-only style keeps it from being
                // drawn.
                text = label;
            } else {
                // Removes the icon an earlier refresh may have set, so that it does not stay
                // beside the text.
                button->setIcon(QIcon());
                if (tool) tool->setToolButtonStyle(Qt::ToolButtonTextOnly);
                text = label;
            }
            button->setToolTip(label);
        } else if (auto* content = As<ui::ContentControl>(); content && !content->ContentElement()) {
            // A button that its container drew as an icon (the command bar's "…") keeps it.
            if (!button->property(IconOnlyProperty).toBool()) text = ToQ(content->ContentText());
        }
        // For a button marked with IconOnlyProperty the text is still empty here. The command bar
        // clears that button's text when it sets the mark, so nothing is written back over the
        // icon.
        if (button->text() != text) button->setText(text);
        // A button that shows an icon alone is a tool button of its bar: flat, as links are.
        if (auto* push = qobject_cast<QPushButton*>(button)) {
            auto* content = As<ui::ContentControl>();
            const bool flat = As<ui::HyperlinkButton>() || (content && dynamic_cast<ui::IconElement*>(content->ContentElement().get()));
            if (push->isFlat() != flat) push->setFlat(flat);
        }
        if (auto* toggle = As<ui::ToggleButton>()) {
            // This must come before setChecked, which does nothing on a button that is not
            // checkable, as push and tool buttons are at first.
            button->setCheckable(true);
            if (button->isChecked() != toggle->IsChecked()) {
                const QSignalBlocker block(button);
                button->setChecked(toggle->IsChecked());
            }
        }
    }

    // A command shows its icon and label itself; a button shows its content element.
    std::vector<ui::ElementPtr> DesiredChildren() const override {
        if (dynamic_cast<ui::ICommandBarElement*>(Element().get())) return {};
        if (auto* content = As<ui::ContentControl>())
            if (auto element = content->ContentElement()) return {element};
        return {};
    }
    // The content lies on the button and leaves the pointer to it.
    void ArrangeChildren() override { ArrangeOverlay(nullptr, true); }

private:
    // A command's icon element is drawn by the command's own widget: its glyph is followed here.
    void WatchIcon(const ui::ElementPtr& icon) {
        // Refresh also runs from the handler installed below. Returning for an unchanged icon
        // keeps it from removing and adding that handler while the icon is still calling it.
        if (icon == icon_) return;
        // The token belongs to the old icon, so the handler comes off before icon_ is replaced.
        if (icon_) icon_->PropertyChanged -= iconToken_;
        icon_ = icon;
        if (icon_)
            iconToken_ = icon_->PropertyChanged += [this](ui::DependencyObject&, const ui::DependencyProperty&) {
                if (!Detached()) Refresh();
            };
    }

    ui::ElementPtr icon_;
    core::EventToken iconToken_;
};

// Shows a switch as a check box whose label joins the header and the content for the current
// state. The model's IsOn decides; the box follows it.
class ToggleSwitchView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    // The box has flipped itself before clicked arrives, and Toggle then asks the model to do the
    // same. Listening to clicked, not toggled, leaves out changes made by code.
    void ConnectWidget() override {
        QObject::connect(static_cast<QCheckBox*>(Widget()), &QCheckBox::clicked, this, [this] {
            if (Detached()) return;
            As<ui::ToggleSwitch>()->Toggle();
            Refresh();  // a refused flip puts the switch back
        });
    }

    void Refresh() override {
        auto* box = static_cast<QCheckBox*>(Widget());
        auto* toggle = As<ui::ToggleSwitch>();
        const std::string header = ui::ItemText(toggle->Header());
        const std::string state = ui::ItemText(toggle->IsOn() ? toggle->OnContent() : toggle->OffContent());
        // Header "Sound" and state "On" give "Sound On". If one of them is empty the other stands
        // alone, with no stray space.
        const QString text = ToQ(header.empty() ? state : state.empty() ? header : header + " " + state);
        if (box->text() != text) box->setText(text);
        if (box->isChecked() != toggle->IsOn()) {
            const QSignalBlocker block(box);
            box->setChecked(toggle->IsOn());
        }
    }

    std::vector<ui::ElementPtr> DesiredChildren() const override { return {}; }
};

// A combo box that tells when its list opens and closes.
class DropDown : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Empty until ComboBoxView connects the widget, hence the tests before the calls.
    std::function<void(bool)> shown;

    void showPopup() override {
        QComboBox::showPopup();
        if (shown) shown(true);
    }
    // Qt calls this itself when the user picks an item or clicks elsewhere, so those closings are
    // reported too.
    void hidePopup() override {
        QComboBox::hidePopup();
        if (shown) shown(false);
    }
};

// Keeps the item texts, the selected index and the open state of the list in step with the model.
// User actions go to the model first, and Refresh then writes the model's answer to the widget.
class ComboBoxView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    void SubscribeOwn() override {
        itemsToken_ = As<ui::ComboBox>()->Items().VectorChanged += [this](auto&, const auto&) { Refresh(); };
    }
    void UnsubscribeOwn() override { As<ui::ComboBox>()->Items().VectorChanged -= itemsToken_; }

    void ConnectWidget() override {
        auto* combo = static_cast<DropDown*>(Widget());
        combo->shown = [this](bool open) {
            if (Detached()) return;
            // Stored before the model is told: a Refresh set off by that change then finds both
            // sides equal and neither opens nor hides the list again.
            dropDownShown_ = open;
            auto* model = As<ui::ComboBox>();
            if (model->IsDropDownOpen() != open) model->IsDropDownOpen(open);
        };
        // Qt sends activated for the user's choice, not for setCurrentIndex. If the model ends
        // with another index than the one picked, Refresh puts the box back.
        QObject::connect(combo, &QComboBox::activated, this, [this](int index) {
            if (Detached()) return;
            As<ui::ComboBox>()->SelectedIndex(index);
            Refresh();
        });
    }

    void Refresh() override {
        auto* combo = static_cast<QComboBox*>(Widget());
        auto* model = As<ui::ComboBox>();
        // Blocks the index signals that clearing, filling and selecting would send for what are
        // the model's own values.
        const QSignalBlocker block(combo);
        QStringList texts;
        for (const auto& item : model->Items()) texts.push_back(ToQ(ui::ItemText(item)));
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i) shown.push_back(combo->itemText(i));
        // The list is refilled only when a text, the order or the number of items differs.
        // Refilling loses the current index, so the index is set after this step.
        if (shown != texts) {
            combo->clear();
            combo->addItems(texts);
        }
        combo->setPlaceholderText(ToQ(model->PlaceholderText()));
        // In Qt an index of -1 selects nothing, which lets the placeholder show.
        if (combo->currentIndex() != model->SelectedIndex()) combo->setCurrentIndex(model->SelectedIndex());
        // Opened by the program: shown later, once the widget is placed.
        if (model->IsDropDownOpen() && !dropDownShown_)
            QTimer::singleShot(0, this, [this, combo] {
                // The state may have changed before the timer fires, so it is tested again. If
                // several refreshes queued a call, the first to show the list sets dropDownShown_
                // and the others return.
                if (Detached() || !As<ui::ComboBox>()->IsDropDownOpen() || dropDownShown_) return;
                combo->showPopup();
            });
        else if (!model->IsDropDownOpen() && dropDownShown_)
            combo->hidePopup();
    }

    std::vector<ui::ElementPtr> DesiredChildren() const override { return {}; }

private:
    core::EventToken itemsToken_;
    // What the widget last reported, kept apart from the model's IsDropDownOpen: where the two
    // differ, Refresh knows whether to show or hide the list.
    bool dropDownShown_ = false;
};

}  // namespace

ElementView* MakeCheckBoxView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    return new ButtonView(element, new QCheckBox(parentWidget), parentView);
}

ElementView* MakeRadioButtonView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* radio = new QRadioButton(parentWidget);
    // Otherwise Qt would uncheck the other radio buttons under the same parent, and would refuse
    // to uncheck the checked one when Refresh asks for it.
    radio->setAutoExclusive(false);  // the model's groups decide what unchecks
    return new ButtonView(element, radio, parentView);
}

ElementView* MakeButtonView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    QWidget* widget = nullptr;
    // Commands get a tool button, because Refresh switches its style between icon alone, text
    // beside icon and text alone. Other buttons get a push button with a layout for the content
    // element.
    if (dynamic_cast<ui::ICommandBarElement*>(element.get())) {
        auto* tool = new QToolButton(parentWidget);
        tool->setAutoRaise(true);
        widget = tool;
    } else {
        auto* push = new QPushButton(parentWidget);
        widget = push;
        OverlayLayout(widget)->setContentsMargins(4, 2, 4, 2);
    }
    return new ButtonView(element, widget, parentView);
}

ElementView* MakeToggleSwitchView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    return new ToggleSwitchView(element, new QCheckBox(parentWidget), parentView);
}

ElementView* MakeComboBoxView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    // It must be a DropDown: ConnectWidget casts to that type to install its callback.
    return new ComboBoxView(element, new DropDown(parentWidget), parentView);
}

}  // namespace platform::qt::presenter
