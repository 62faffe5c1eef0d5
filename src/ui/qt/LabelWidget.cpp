#include "ui/qt/LabelWidget.h"

#include <QFontMetrics>
#include <QMouseEvent>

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
    const Look& look = label_.look();
    setFrameStyle(look.border ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    setLineWidth(1);
    // Captions sit at the top of their box, as the windows were designed; a box tall enough
    // for two lines wraps its caption.
    setAlignment(toAlignment(look.align) | Qt::AlignTop);
    setWordWrap(height() >= 2 * QFontMetrics(font()).lineSpacing());
    const QString caption = fromCp1252(label_.caption());
    if (text() != caption) setText(caption);
}

void LabelWidget::mousePressEvent(QMouseEvent* event) {
    clicks_.press(*event);
    event->accept();
}

void LabelWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (clicks_.release(*event, rect())) host().forward([this] { label_.click(); });
}

}  // namespace qb::qt
