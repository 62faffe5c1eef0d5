#include "ui/qt/CheckBoxWidget.h"

namespace qb::qt {

CheckBoxWidget::CheckBoxWidget(CheckBox& box, const ViewContext& context, QWidget* parent)
    : QCheckBox(parent), ControlWidget(box, context), box_(box) {
    setObjectName(QString::fromStdString(box.name()));
    sync();
}

void CheckBoxWidget::sync() {
    syncFrame(*this);
    setAutoFillBackground(false);
    const Qt::CheckState state = box_.checked() ? Qt::Checked : Qt::Unchecked;
    if (checkState() != state) setCheckState(state);
}

void CheckBoxWidget::nextCheckState() {
    host().forward([this] { box_.click(); });
    sync();
}

}  // namespace qb::qt
