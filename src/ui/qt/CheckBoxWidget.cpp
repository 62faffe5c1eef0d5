/*
 * Shows a CheckBox model as a Qt check box whose state is only a copy: clicks go to the model, and
 * sync() brings the result back.
 */
#include "ui/qt/CheckBoxWidget.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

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

// Replaces Qt's own toggling, so the widget shows what the model holds after the click, even if
// that did not change.
void CheckBoxWidget::nextCheckState() {
    host().forward([this] { box_.click(); });
    sync();
}

void CheckBoxWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const int side = std::min(width(), height());
    // A centred square from the shorter side: 17 x 25 gives a side of 17, placed 4 down.
    option.rect = QRect(0, (height() - side) / 2, side, side);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, this);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

// The whole rectangle takes clicks, not just the indicator.
bool CheckBoxWidget::hitButton(const QPoint& point) const { return rect().contains(point); }

}  // namespace qb::qt
