#include "ui/qt/LookStyle.h"

#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace qb::qt {

namespace {

QFont familyFont(const std::string& family) {
    if (family == "Courier New") {
        // A face of Courier New's widths where the desktop has one (Liberation Mono and Cousine
        // are made to them), so a line fills its box as it was measured; else a monospace.
        QFont font(QStringLiteral("Courier New"));
        font.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"),
                          QStringLiteral("Cousine"), QStringLiteral("Nimbus Mono PS"),
                          QStringLiteral("Courier"),
                          QFontDatabase::systemFont(QFontDatabase::FixedFont).family()});
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
        return font;
    }
    // The windows were laid out for MS Sans Serif, whose letters are as wide as Arial's: a
    // sans-serif of Arial's widths (the desktop's font configuration names one) keeps every
    // caption inside its box, where the wider desktop faces would cut the longer ones off.
    // Without one, the desktop's own sans-serif.
    QFont font(QStringLiteral("Arial"));
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                      QStringLiteral("Nimbus Sans"),
                      QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()});
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont sized(QFont font, double pointSize, bool bold) {
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace

QColor toColor(std::uint32_t rgb) {
    return QColor(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                  static_cast<int>(rgb & 0xFF));
}

Qt::Alignment toAlignment(Align align) {
    switch (align) {
        case Align::Right: return Qt::AlignRight;
        case Align::Center: return Qt::AlignHCenter;
        case Align::Left: break;
    }
    return Qt::AlignLeft;
}

QFont windowFont(const WindowDesign& window) {
    return sized(familyFont(window.fontFamily), window.pointSize, window.bold);
}

QFont fontFor(const WindowDesign& window, const Look& look) {
    const std::string& family = look.fontFamily.empty() ? window.fontFamily : look.fontFamily;
    return sized(familyFont(family), look.pointSize, look.bold);
}

void applyColors(QWidget& widget, const Look& look) {
    QPalette palette = widget.palette();
    const QColor back = toColor(look.backColor);
    const QColor fore = toColor(look.foreColor);
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button}) {
        palette.setColor(QPalette::Active, role, back);
        palette.setColor(QPalette::Inactive, role, back);
        palette.setColor(QPalette::Disabled, role, back);
    }
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, fore);
        palette.setColor(QPalette::Inactive, role, fore);
        palette.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    }
    widget.setPalette(palette);
    widget.setAutoFillBackground(!look.transparent);
}

}  // namespace qb::qt
