#include "ui/qt/ButtonWidget.h"

#include "ui/qt/Art.h"
#include "ui/qt/Text.h"

namespace qb::qt {

ButtonWidget::ButtonWidget(Button& button, const ViewContext& context, QWidget* parent)
    : QPushButton(parent), ControlWidget(button, context), button_(button) {
    setObjectName(QString::fromStdString(button.name()));
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { host().forward([this] { button_.click(); }); });
    sync();
}

void ButtonWidget::sync() {
    syncFrame(*this);
    // Buttons keep the desktop's button face; only their text takes the look's colour.
    setAutoFillBackground(false);
    const std::string& image = button_.look().image;
    if (!image.empty()) {
        setIcon(artIcon(image));
        // The picture fills the button inside its bevel.
        const int side = std::max(8, std::min(width(), height()) - 6);
        setIconSize(QSize(side, side));
        if (!text().isEmpty()) setText(QString());
    } else {
        const QString caption = fromCp1252(button_.caption());
        if (text() != caption) setText(caption);
    }
    setDefault(button_.isDefault);
}

}  // namespace qb::qt
