#include "ui/qt/LabelWidget.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "ui/qt/Accessibility.h"
#include "ui/qt/DevicePixels.h"
#include "ui/qt/LookStyle.h"
#include "ui/qt/Text.h"

namespace qb::qt {

LabelWidget::LabelWidget(Label& label, const ViewContext& context, QWidget* parent)
    : QLabel(parent), ControlWidget(label, context), label_(label) {
    setObjectName(QString::fromStdString(label.name()));
    setTextFormat(Qt::PlainText);
    setIndent(0);
    sync();
}

void LabelWidget::sync() {
    syncFrame(*this);
    keys_.sync(label_);
    const Look& look = label_.look();
    // The border is drawn here, on device pixels (see paintEvent); the caption keeps the inset a
    // box frame gives it.
    setFrameStyle(QFrame::NoFrame);
    const int inset = look.border ? 1 : 0;
    if (contentsMargins() != QMargins(inset, inset, inset, inset))
        setContentsMargins(inset, inset, inset, inset);
    // Captions sit at the top of their box, as the windows were designed; a box tall enough
    // for two lines wraps its caption.
    setAlignment(toAlignment(look.align) | Qt::AlignTop);
    setWordWrap(height() >= 2 * QFontMetrics(font()).lineSpacing());
    fitCaption(fromCp1252(label_.caption()));
    const bool on = label_.accessibleOn && label_.accessibleOn();
    if (on != announcedOn_) {
        announcedOn_ = on;
        announceStateChange(*this);
    }
}

void LabelWidget::fitCaption(const QString& caption) {
    // A one-line caption a little wider than its box is set closer, not cut off: the
    // desktop's fonts are not the ones the windows were measured in. One much wider (a long
    // mail store name) ends in an ellipsis, and the whole caption is its tool tip.
    QString shown = caption;
    QString tip;
    if (!wordWrap() && !caption.isEmpty()) {
        QFont fitted = font();
        const int room = contentsRect().width();
        bool fits = false;
        for (int spacing = 100; spacing >= 88 && !fits; spacing -= 2) {
            fitted.setLetterSpacing(QFont::PercentageSpacing, spacing);
            fits = QFontMetrics(fitted).horizontalAdvance(caption) <= room;
        }
        if (!fits) {
            fitted.setLetterSpacing(QFont::PercentageSpacing, 100);
            shown = QFontMetrics(fitted).elidedText(caption, Qt::ElideRight, room);
            tip = caption;
        }
        if (fitted != font()) setFont(fitted);
    }
    // A label without a name of its own tells screen readers its new text as a name change
    // (the status line's "Transfer accomplished !", read as a status bar).
    if (text() != shown) setText(shown);
    // A tool tip of the control's own wins over the whole caption.
    if (tip.isEmpty()) tip = fromCp1252(label_.toolTip);
    if (toolTip() != tip) setToolTip(tip);
}

void LabelWidget::mousePressEvent(QMouseEvent* event) {
    clicks_.press(*event);
    event->accept();
}

void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (clicks_.release(*event, rect())) host().forward([this] { label_.click(); });
}

void LabelWidget::keyPressEvent(QKeyEvent* event) {
    if (!keys_.takeKey(*event, host(), label_)) QLabel::keyPressEvent(event);
}

void LabelWidget::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    QPainter painter(this);
    if (label_.look().border)
        DevicePixels(painter).frame(QRectF(rect()), 1, palette().color(foregroundRole()));
    keys_.paintFocus(painter);
}

}  // namespace qb::qt
