#pragma once
// Labels: a caption with the look's colours, border and alignment; a click.

#include <QLabel>

#include "ui/qt/ControlWidget.h"

namespace qb::qt {

class LabelWidget final : public QLabel, public ControlWidget {
public:
    LabelWidget(Label& label, const ViewContext& context, QWidget* parent);
    QWidget& widget() override { return *this; }
    void sync() override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fitCaption(const QString& caption);
    Label& label_;
    ClickTracker clicks_;
    KeyClicks keys_{*this};
    bool announcedOn_ = false;  // the selected or pressed state screen readers were last told
};

}  // namespace qb::qt
