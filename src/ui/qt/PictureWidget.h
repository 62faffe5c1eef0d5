#pragma once
// Pictures: the art the look names, filling the control; a click.

#include <QWidget>

#include "ui/qt/ControlWidget.h"

namespace qb::qt {

class PictureWidget final : public QWidget, public ControlWidget {
public:
    PictureWidget(Picture& picture, const ViewContext& context, QWidget* parent);
    QWidget& widget() override { return *this; }
    void sync() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Picture& picture_;
    ClickTracker clicks_;
    KeyClicks keys_{*this};
};

}  // namespace qb::qt
