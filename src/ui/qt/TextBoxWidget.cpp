/*
 * Keeps a text box control and its Qt editor in step, in both directions. Typed keys and input
 * method text pass through filterTyped, where the box's key handling may drop or replace
 * characters; the edit that results comes back through the editor's change signal and storeEdit,
 * which writes it to the control. Pasted text meets only that second check. The other way, sync()
 * asks shownText for the control's text and touches the editor only when it differs, with
 * applying_ set meanwhile.
 */
#include "ui/qt/TextBoxWidget.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

#include "ui/qt/Text.h"

namespace qb::qt {

// One character without a cp1252 byte refuses the whole input, and the key handling then sees none
// of it.
std::optional<QString> TypedText::filterTyped(const QString& typed) {
    if (typed.isEmpty()) return typed;
    QString bad;
    const std::optional<std::string> bytes = toCp1252(typed, &bad);
    if (!bytes) {
        host_.screenMessage(unstorableCharacterMessage(bad));
        return std::nullopt;
    }
    if (!box_.onKeyPress) return typed;
    std::string kept;
    for (char c : *bytes) {
        // The handler gets the character by reference and may change it or set it to 0 to drop it:
        // "abc" with the b zeroed becomes "ac". The result is read straight after forward, so the
        // handler must have run by then.
        char key = c;
        host_.forward([this, &key] { box_.onKeyPress(key); });
        if (key != 0) kept.push_back(key);
    }
    if (kept.empty()) return std::nullopt;
    return fromCp1252(kept);
}

bool TypedText::storeEdit(const QString& shown, bool multiLine) {
    QString bad;
    const std::optional<std::string> bytes = multiLine ? toCp1252Lines(shown, &bad) : toCp1252(shown, &bad);
    if (!bytes) {
        host_.screenMessage(unstorableCharacterMessage(bad));
        return false;
    }
    // Recorded before setText, so that a sync set off by the store finds the text already shown
    // and leaves the caret alone. If the control ends up with other text, the next shownText
    // reports a change.
    shown_ = *bytes;
    host_.forward([this, &bytes] { box_.setText(*bytes); });
    return true;
}

bool TypedText::takeKey(QKeyEvent& event, const std::function<void(const QString&)>& insert) {
    // Control characters that edit (Backspace, Enter) reach the key handling too; keys that
    // produce nothing (arrows, Page Up) keep their usual effect.
    const QString text = event.text();
    if (text.isEmpty()) return false;
    // Copying and selecting change nothing: they are no typing, whatever characters they carry.
    if (event.matches(QKeySequence::Copy) || event.matches(QKeySequence::SelectAll)) return false;
    const std::optional<QString> kept = filterTyped(text);
    // Unchanged text goes back to the widget, whose own handling also does the editing of keys
    // such as Backspace. Only replaced text is inserted here: an a turned into A arrives as A.
    if (kept && *kept == text) return false;
    if (kept) insert(*kept);
    event.accept();
    return true;
}

void TypedText::passInputMethod(const QInputMethodEvent& event,
                                const std::function<void(QInputMethodEvent*)>& widgetHandling) {
    // The event is const, so a copy carries the filtered text. Text still being composed passes
    // unfiltered; a refused commit becomes an empty one.
    QInputMethodEvent filtered(event.preeditString(), event.attributes());
    const QString& commit = event.commitString();
    if (!commit.isEmpty()) {
        filtered.setCommitString(filterTyped(commit).value_or(QString()), event.replacementStart(),
                                 event.replacementLength());
    }
    widgetHandling(&filtered);
}

QString TypedText::shownText(bool multiLine, bool& shownChanged) {
    shownChanged = !shown_ || *shown_ != box_.text();
    // Counts as shown from here on, so a caller told of a change must display the returned text
    // now; the next call reports none.
    shown_ = box_.text();
    if (box_.unicode) {
        QString text = QString::fromStdString(box_.text());
        if (multiLine) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text;
    }
    return multiLine ? fromCp1252Lines(box_.text()) : fromCp1252(box_.text());
}

// ---- single line ----

LineTextWidget::LineTextWidget(TextBox& box, const ViewContext& context, QWidget* parent)
    : QLineEdit(parent), ControlWidget(box, context), box_(box), typed_(box, context.host) {
    setObjectName(QString::fromStdString(box.name()));
    setFrame(true);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& shown) {
        if (applying_) return;
        if (!typed_.storeEdit(shown, false)) sync();
    });
    sync();
}

void LineTextWidget::sync() {
    syncFrame(*this);
    if (isReadOnly() != box_.locked) setReadOnly(box_.locked);
    bool changed = false;
    const QString shown = typed_.shownText(false, changed);
    if (changed && text() != shown) {
        applying_ = true;
        setText(shown);
        applying_ = false;
    }
}

void LineTextWidget::keyPressEvent(QKeyEvent* event) {
    // A locked box skips the key handling, and its keys go directly to the line edit.
    if (!box_.locked && typed_.takeKey(*event, [this](const QString& kept) { insert(kept); })) return;
    QLineEdit::keyPressEvent(event);
}

void LineTextWidget::inputMethodEvent(QInputMethodEvent* event) {
    typed_.passInputMethod(*event,
                           [this](QInputMethodEvent* filtered) { QLineEdit::inputMethodEvent(filtered); });
}

// ---- multi-line ----

MultiLineTextWidget::MultiLineTextWidget(TextBox& box, const ViewContext& context, QWidget* parent)
    : QPlainTextEdit(parent), ControlWidget(box, context), box_(box), typed_(box, context.host) {
    setObjectName(QString::fromStdString(box.name()));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab goes on to the next control, as in a dialog; Ctrl+Tab types a tab.
    setTabChangesFocus(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // textChanged also fires for setPlainText, so without this the program's own text would be
        // stored back as a user edit.
        if (applying_) return;
        if (!typed_.storeEdit(toPlainText(), true)) {
            // Put back what the control holds: force the redraw of the text.
            bool changed = false;
            const QString shown = typed_.shownText(true, changed);
            applying_ = true;
            setPlainText(shown);
            moveCursor(QTextCursor::End);
            applying_ = false;
        }
    });
    sync();
}

void MultiLineTextWidget::sync() {
    syncFrame(*this);
    if (isReadOnly() != box_.locked) {
        // Locked: a caret the keys move, selection, and a menu of Copy and Select All only.
        setReadOnly(box_.locked);
        // Must follow setReadOnly, which sets interaction flags of its own and would undo these.
        setTextInteractionFlags(box_.locked ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                            : Qt::TextEditorInteraction);
    }
    setVerticalScrollBarPolicy(box_.verticalScrollBar ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded);
    bool changed = false;
    const QString shown = typed_.shownText(true, changed);
    // setPlainText resets the caret and the undo history, so equal text is left alone.
    if (changed && toPlainText() != shown) {
        applying_ = true;
        setPlainText(shown);
        applying_ = false;
    }
}

void MultiLineTextWidget::keyPressEvent(QKeyEvent* event) {
    if (box_.locked) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Tab && event->modifiers() == Qt::ControlModifier) {
        // The tab passes the same filter as other typing, and the key is used up even when the tab
        // is dropped.
        if (const std::optional<QString> kept = typed_.filterTyped(QStringLiteral("\t")))
            insertPlainText(*kept);
        event->accept();
        return;
    }
    if (typed_.takeKey(*event, [this](const QString& kept) { insertPlainText(kept); })) return;
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineTextWidget::inputMethodEvent(QInputMethodEvent* event) {
    typed_.passInputMethod(
        *event, [this](QInputMethodEvent* filtered) { QPlainTextEdit::inputMethodEvent(filtered); });
}

}  // namespace qb::qt
