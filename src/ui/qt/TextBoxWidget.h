#pragma once
// Text boxes: a line edit, or a plain text editor for multi-line boxes. The text is cp1252 in
// the control and Unicode on the screen; what the user types goes first through the box's
// key press handling (which may discard a character), and a character that cp1252 cannot
// hold is refused with a message.

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <optional>
#include <string>

#include "ui/qt/ControlWidget.h"

namespace qb::qt {

// The part the two kinds of box share: typed characters and edits, to and from the control.
class TypedText {
public:
    TypedText(TextBox& box, QtHost& host) : box_(box), host_(host) {}
    // The characters to insert for what the user typed (after the box's key handling), or
    // nothing when the input is to be dropped. Empty input passes as it is.
    std::optional<QString> filterTyped(const QString& typed);
    // A key press that produces characters: true when it was dealt with here (dropped, or
    // replaced through insert); false leaves it to the widget.
    bool takeKey(QKeyEvent& event, const std::function<void(const QString&)>& insert);
    // An input method's text, through the same filter, then to the widget's own handling.
    void passInputMethod(const QInputMethodEvent& event,
                         const std::function<void(QInputMethodEvent*)>& widgetHandling);
    // The user changed the text: store it, or refuse it (false) and keep the old text.
    bool storeEdit(const QString& shown, bool multiLine);
    // What the control holds, to show; shownChanged is false when the screen already has it.
    QString shownText(bool multiLine, bool& shownChanged);

private:
    TextBox& box_;
    QtHost& host_;
    std::optional<std::string> shown_;  // the control's text the widget shows now
};

class LineTextWidget final : public QLineEdit, public ControlWidget {
public:
    LineTextWidget(TextBox& box, const ViewContext& context, QWidget* parent);
    QWidget& widget() override { return *this; }
    void sync() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    TextBox& box_;
    TypedText typed_;
    bool applying_ = false;
};

class MultiLineTextWidget final : public QPlainTextEdit, public ControlWidget {
public:
    MultiLineTextWidget(TextBox& box, const ViewContext& context, QWidget* parent);
    QWidget& widget() override { return *this; }
    void sync() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    TextBox& box_;
    TypedText typed_;
    bool applying_ = false;
};

}  // namespace qb::qt
