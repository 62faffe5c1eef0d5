/*
 * Chooses the widget class from the control's kind and returns the new widget to its owner. The
 * casts are unchecked and take kind() at its word, so a control must report the kind that fits its
 * class. A new kind needs a case here, or its controls get nullptr.
 */
#include <QWidget>

#include "ui/qt/ButtonWidget.h"
#include "ui/qt/CheckBoxWidget.h"
#include "ui/qt/ComboBoxWidget.h"
#include "ui/qt/ControlWidget.h"
#include "ui/qt/LabelWidget.h"
#include "ui/qt/ListBoxWidget.h"
#include "ui/qt/OutlineWidget.h"
#include "ui/qt/PictureWidget.h"
#include "ui/qt/ShapeWidget.h"
#include "ui/qt/TextBoxWidget.h"

namespace qb::qt {

// The widget is held twice, by the returned pointer and by its Qt parent, which deletes its
// children. Destroy the pointer first: the widget then leaves its parent's list and is deleted
// once.
std::unique_ptr<ControlWidget> makeControlWidget(Control& control, const ViewContext& context,
                                                 QWidget* parent) {
    switch (control.kind()) {
        case ControlKind::Label:
            return std::make_unique<LabelWidget>(static_cast<Label&>(control), context, parent);
        case ControlKind::Button:
            return std::make_unique<ButtonWidget>(static_cast<Button&>(control), context, parent);
        case ControlKind::Picture:
            return std::make_unique<PictureWidget>(static_cast<Picture&>(control), context, parent);
        case ControlKind::Shape:
        // Both kinds are cast to Label and share one widget class, so a control of either kind
        // must be a Label.
        case ControlKind::Frame:
            return std::make_unique<ShapeWidget>(static_cast<Label&>(control), context, parent);
        case ControlKind::Line:
            return std::make_unique<LineWidget>(static_cast<Line&>(control), context, parent);
        case ControlKind::TextBox: {
            auto& box = static_cast<TextBox&>(control);
            // Asked once, at creation: a box that changed its multiLine() later would keep the
            // widget class it got here.
            if (box.multiLine()) return std::make_unique<MultiLineTextWidget>(box, context, parent);
            return std::make_unique<LineTextWidget>(box, context, parent);
        }
        case ControlKind::CheckBox:
            return std::make_unique<CheckBoxWidget>(static_cast<CheckBox&>(control), context, parent);
        case ControlKind::ListBox:
            return std::make_unique<ListBoxWidget>(static_cast<ListBox&>(control), context, parent);
        case ControlKind::ComboBox:
            return std::make_unique<ComboBoxWidget>(static_cast<ComboBox&>(control), context, parent);
        case ControlKind::Outline:
            return std::make_unique<OutlineWidget>(static_cast<Outline&>(control), context, parent);
    }
    return nullptr;
}

}  // namespace qb::qt
