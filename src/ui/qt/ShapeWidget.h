#pragma once
// Rectangles, the cover panel and lines: drawn, never clicked (the cover panel takes the
// clicks it covers, as a panel does).

#include <QWidget>

#include "ui/qt/ControlWidget.h"

namespace qb::qt {

class ShapeWidget final : public QWidget, public ControlWidget {
public:
    ShapeWidget(Label& shape, const ViewContext& context, QWidget* parent);
    QWidget& widget() override { return *this; }
    void sync() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Label& shape_;
};

class LineWidget final : public QWidget, public ControlWidget {
public:
    LineWidget(Line& line, const ViewContext& context, QWidget* parent);
    QWidget& widget() override { return *this; }
    void sync() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int penWidth() const;
    Line& line_;
};

}  // namespace qb::qt
