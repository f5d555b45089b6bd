// Text editors: the one-line text box and the rich edit box.
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>

#include "platform/qt/presenter/ElementView.h"
#include "platform/qt/presenter/PresenterSupport.h"
#include "platform/qt/presenter/ViewKinds.h"
#include "platform/ui/controls/RichEditBox.h"
#include "platform/ui/controls/TextBox.h"

namespace platform::qt::presenter {

namespace {

// Counted in average characters of the editor's font: at 7 pixels a character the minimum width is
// 35 * 7 = 245 pixels.
constexpr int EditorMinimumCharacters = 35;

// Keeps a line edit and a text box model equal in both directions. Typing and caret moves go to
// the model through textEdited and ReportSelection; the model's changes come back through Refresh
// and MirrorSelection. While syncing_ is set, ReportSelection stays silent, so a write to the
// editor is not taken for the user's.
class TextBoxView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    void SubscribeOwn() override {
        selectionToken_ = As<ui::TextBox>()->SelectionChanged += [this](ui::TextBox&, ui::RoutedEventArgs&) {
            MirrorSelection();
        };
    }
    void UnsubscribeOwn() override { As<ui::TextBox>()->SelectionChanged -= selectionToken_; }

    void ConnectWidget() override {
        auto* edit = static_cast<QLineEdit*>(Widget());
        // Unlike textChanged, textEdited is not sent for setText, so text written by this view
        // does not come back as an edit.
        QObject::connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString& text) {
            auto* box = As<ui::TextBox>();
            if (Detached()) return;
            box->ReplaceTextFromUser(text.toStdString());
            // A refused edit (read-only, disabled) puts the element's text back.
            if (ToQ(box->Text()) != edit->text()) {
                // Without the block, setText would report the caret it moves to the end; the call
                // below reports it once instead.
                const QSignalBlocker block(edit);
                edit->setText(ToQ(box->Text()));
            }
            // Comes after the text, so that the position refers to the text the model now holds.
            ReportSelection();
        });
        QObject::connect(edit, &QLineEdit::selectionChanged, this, [this] { ReportSelection(); });
        // A caret move without a selection does not send selectionChanged, so both signals are
        // needed. When both arrive for one move, ReportSelection drops the second as unchanged.
        QObject::connect(edit, &QLineEdit::cursorPositionChanged, this, [this](int, int) { ReportSelection(); });
    }

    void Refresh() override {
        auto* edit = static_cast<QLineEdit*>(Widget());
        auto* box = As<ui::TextBox>();
        const QSignalBlocker block(edit);
        syncing_ = true;
        // setText moves the caret to the end and clears the selection and the undo history, so it
        // runs only for a real difference, and the model's selection is then put back.
        if (edit->text() != ToQ(box->Text())) {
            edit->setText(ToQ(box->Text()));
            MirrorSelection();
        }
        edit->setPlaceholderText(ToQ(box->PlaceholderText()));
        edit->setReadOnly(box->IsReadOnly());
        syncing_ = false;
    }

    std::vector<ui::ElementPtr> DesiredChildren() const override { return {}; }
    // A narrow window leaves an editor room for a few words, whatever else wants the room.
    int MinimumWidth() const override {
        return Widget()->fontMetrics().averageCharWidth() * EditorMinimumCharacters;
    }
    bool PasteFromUser() override { return As<ui::TextBox>()->RaisePaste(); }
    // Tells the text box's handlers before its context flyout opens; its own menu shows unless
    // one took the request.
    bool AnnounceContextMenu(const ui::Point& at) override { return As<ui::TextBox>()->RaiseContextMenuOpening(at); }

private:
    void ReportSelection() {
        auto* edit = static_cast<QLineEdit*>(Widget());
        auto* box = As<ui::TextBox>();
        if (syncing_ || Detached()) return;
        // Without a selection selectionStart() is -1, so the caret position stands in, with length
        // 0. In "hello", selecting "ell" reports 1 and 3; a bare caret after it reports 4 and 0.
        const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int length = edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
        // The comparison ends the round trip: a selection the model already has is not sent again.
        if (box->SelectionStart() != start || box->SelectionLength() != length) box->SetSelectionFromUser(start, length);
    }

    void MirrorSelection() {
        auto* edit = static_cast<QLineEdit*>(Widget());
        auto* box = As<ui::TextBox>();
        // Refresh calls this with the flag already set. Restoring the old value, not clearing it,
        // keeps the guard up for the rest of Refresh.
        const bool wasSyncing = syncing_;
        syncing_ = true;
        const int start = box->SelectionStart();
        const int length = box->SelectionLength();
        const int current = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
        const int currentLength = edit->hasSelectedText() ? static_cast<int>(edit->selectedText().size()) : 0;
        if (current != start || currentLength != length) {
            if (length > 0) edit->setSelection(start, length);
            else edit->setCursorPosition(start);
        }
        syncing_ = wasSyncing;
    }

    core::EventToken selectionToken_;
};

// Keeps a plain text editor and a rich edit box's document equal in both directions. Here syncing_
// silences both sides: handlers that run while the view is passing on a change return early.
class RichEditView final : public ElementView {
public:
    using ElementView::ElementView;

protected:
    void SubscribeOwn() override {
        auto* rich = As<ui::RichEditBox>();
        textToken_ = rich->TextChanged += [this](ui::RichEditBox&, ui::RoutedEventArgs&) { Refresh(); };
        selectionToken_ = rich->SelectionChanged += [this](ui::RichEditBox&, ui::RoutedEventArgs&) { MirrorSelection(); };
    }
    void UnsubscribeOwn() override {
        auto* rich = As<ui::RichEditBox>();
        rich->TextChanged -= textToken_;
        rich->SelectionChanged -= selectionToken_;
    }

    void ConnectWidget() override {
        auto* edit = static_cast<QPlainTextEdit*>(Widget());
        // Qt sends textChanged for changes made by code as well, so syncing_ has to tell those
        // from the user's edits.
        QObject::connect(edit, &QPlainTextEdit::textChanged, this, [this, edit] {
            auto* rich = As<ui::RichEditBox>();
            if (syncing_ || Detached()) return;
            // The model's TextChanged may call Refresh during the replacement. With the flag set
            // Refresh returns, and the editor is not rewritten under the user's caret.
            syncing_ = true;
            rich->ReplaceTextFromUser(FromEditor(edit->toPlainText()));
            syncing_ = false;
            // A refused edit (read-only, disabled) puts the element's text back.
            if (ToEditor(rich->Document().GetText()) != edit->toPlainText()) Refresh();
            // The flag is down again by now; while it is set this call would return without
            // reporting.
            ReportSelection();
        });
        QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, this, [this] { ReportSelection(); });
        QObject::connect(edit, &QPlainTextEdit::selectionChanged, this, [this] { ReportSelection(); });
        // The editor's viewport gets the pointer: its context menu goes through the element first.
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) {
            if (Detached()) return;
            const ui::Point point{double(at.x()), double(at.y())};
            // The first handler to return true ends the chain: right tap, context request, then
            // the box's own opening event. The standard menu comes last.
            if (Element()->RaiseRightTapped(point) || Element()->RaiseContextRequested(point)) return;
            // Detached() is asked again because the handlers just called may have taken the
            // element away.
            if (Detached() || As<ui::RichEditBox>()->RaiseContextMenuOpening(point)) return;
            QMenu* menu = edit->createStandardContextMenu();
            // The caller owns the standard menu and popup() returns at once, so the menu deletes
            // itself when it closes.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(edit->mapToGlobal(at));
        });
    }

    void Refresh() override {
        auto* edit = static_cast<QPlainTextEdit*>(Widget());
        auto* rich = As<ui::RichEditBox>();
        if (syncing_) return;  // the user's own edit coming back
        const QString text = ToEditor(rich->Document().GetText());
        syncing_ = true;
        // setPlainText resets the caret and the undo history, so equal text is left alone.
        if (edit->toPlainText() != text) {
            const QSignalBlocker block(edit);
            edit->setPlainText(text);
        }
        edit->setPlaceholderText(ToQ(rich->PlaceholderText()));
        edit->setReadOnly(rich->IsReadOnly());
        // Must be cleared before MirrorSelection, which does nothing while the flag is set.
        syncing_ = false;
        MirrorSelection();
    }

    std::vector<ui::ElementPtr> DesiredChildren() const override { return {}; }
    bool PasteFromUser() override { return As<ui::RichEditBox>()->RaisePaste(); }

private:
    // The document keeps line breaks as "\r", the editor as "\n": the same length either way.
    static QString ToEditor(const std::string& text) { return ToQ(text).replace(QLatin1Char('\r'), QLatin1Char('\n')); }
    // One character replaces one, so positions hold on both sides: in "a\rb" and "a\nb" the "b" is
    // at 2.
    static std::string FromEditor(QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char('\r')).toStdString(); }

    void ReportSelection() {
        auto* edit = static_cast<QPlainTextEdit*>(Widget());
        auto* rich = As<ui::RichEditBox>();
        if (syncing_ || Detached()) return;
        const QTextCursor cursor = edit->textCursor();
        // A text cursor without a selection gives its own position as start and end, so a bare
        // caret needs no special case. A selection from 2 to 5 gives start 2 and length 3.
        const int start = cursor.selectionStart();
        const int length = cursor.selectionEnd() - start;
        auto& selection = rich->Document().Selection();
        if (selection.Start() == start && selection.Length() == length) return;
        // Keeps the model's SelectionChanged from making MirrorSelection move the editor's cursor
        // in the middle of this report.
        syncing_ = true;
        rich->SetSelectionFromUser(start, length);
        syncing_ = false;
    }

    void MirrorSelection() {
        auto* edit = static_cast<QPlainTextEdit*>(Widget());
        auto* rich = As<ui::RichEditBox>();
        if (syncing_) return;
        const auto& selection = rich->Document().Selection();
        QTextCursor cursor = edit->textCursor();
        // Compares the ends, not the direction, so a selection the user dragged backwards keeps
        // its caret at the front.
        if (cursor.selectionStart() == selection.Start() && cursor.selectionEnd() == selection.End()) return;
        const int size = static_cast<int>(edit->toPlainText().size());
        syncing_ = true;
        // The selection may reach past the editor's text, and QTextCursor does not move to a
        // position out of range. With 5 characters, a selection from 3 to 9 becomes 3 to 5.
        cursor.setPosition(std::clamp(selection.Start(), 0, size));
        // The first move placed anchor and caret together; KeepAnchor leaves the anchor at the
        // start and moves the caret alone.
        cursor.setPosition(std::clamp(selection.End(), 0, size), QTextCursor::KeepAnchor);
        // textCursor() returned a copy, so the editor changes only when the copy is set back.
        edit->setTextCursor(cursor);
        syncing_ = false;
    }

    core::EventToken textToken_, selectionToken_;
};

}  // namespace

ElementView* MakeTextBoxView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    return new TextBoxView(element, new QLineEdit(parentWidget), parentView);
}

ElementView* MakeRichEditView(const ui::ElementPtr& element, ElementView* parentView, QWidget* parentWidget) {
    auto* edit = new QPlainTextEdit(parentWidget);
    // Tab moves the focus to the next widget instead of entering a tab character.
    edit->setTabChangesFocus(true);
    return new RichEditView(element, edit, parentView);
}

}  // namespace platform::qt::presenter
