#pragma once
// Check boxes without a caption of their own: the control decides what a click does.

#include <QCheckBox>

#include "ui/qt/ControlWidget.h"

namespace qb::qt {

class CheckBoxWidget final : public QCheckBox, public ControlWidget {
public:
    CheckBoxWidget(CheckBox& box, const ViewContext& context, QWidget* parent);
    QWidget& widget() override { return *this; }
    void sync() override;

protected:
    // A click asks the control, which toggles (or not) and runs its handling.
    void nextCheckState() override;
    // The box is drawn as large as the control is laid out, whatever size the style's own box
    // has; the whole control takes the click.
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& point) const override;

private:
    CheckBox& box_;
};

}  // namespace qb::qt
