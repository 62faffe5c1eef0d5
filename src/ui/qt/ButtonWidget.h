#pragma once
// Push buttons and picture buttons: the caption or the look's icon; a click.

#include <QPushButton>

#include "ui/qt/ControlWidget.h"

namespace qb::qt {

class ButtonWidget final : public QPushButton, public ControlWidget {
public:
    ButtonWidget(Button& button, const ViewContext& context, QWidget* parent);
    QWidget& widget() override { return *this; }
    void sync() override;

private:
    Button& button_;
};

}  // namespace qb::qt
