/*
 * Paints a list entry in two passes: the style draws the row without its text, then each field
 * goes at the next tab stop. tabStopPixels turns the list's dialog units into pixel positions,
 * using averageCharWidth of the item's font. The stops are worked out again at each paint, so a
 * changed font or stop list shows at the next one.
 */
#include "ui/qt/TabbedItemDelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qb::qt {

namespace {

constexpr int kDefaultStop = 32;
constexpr int kTextMargin = 2;

}  // namespace

double averageCharWidth(const QFont& font) {
    // The floating-point metrics keep the fraction: letters 338 pixels wide in all give 6.5, not
    // 6.
    const QFontMetricsF metrics(font);
    return metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
           52.0;
}

std::vector<int> tabStopPixels(const std::vector<int>& dialogUnits, double averageCharWidth, int upTo) {
    // A width of zero would put all stops at pixel 0, and the loop below would never get past
    // upTo.
    averageCharWidth = std::max(averageCharWidth, 1.0);
    std::vector<int> units = dialogUnits;
    if (units.empty()) units.push_back(kDefaultStop);
    // Stops 20 and 50 are 30 apart, so 80 follows; at a character width of 8 they land on pixels
    // 40, 100 and 160. A single stop repeats at its own distance.
    int interval = units.size() >= 2 ? units[units.size() - 1] - units[units.size() - 2] : units.back();
    // Equal or descending last stops would keep the loop below from moving right.
    if (interval <= 0) interval = kDefaultStop;
    std::vector<int> pixels;
    auto toPixels = [averageCharWidth](int du) {
        return static_cast<int>(std::lround(du * averageCharWidth / 4.0));
    };
    pixels.reserve(units.size());
    for (int du : units) pixels.push_back(toPixels(du));
    for (int du = units.back() + interval; pixels.back() <= upTo; du += interval)
        pixels.push_back(toPixels(du));
    return pixels;
}

TabbedItemDelegate::TabbedItemDelegate(const ListBox& list, QObject* parent)
    : QStyledItemDelegate(parent), list_(list) {}

void TabbedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With the text left in, the style would draw the whole entry underneath the columns.
    opt.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QRect rect = option.rect.adjusted(kTextMargin, 0, -kTextMargin, 0);
    const std::vector<int> stops =
        tabStopPixels(list_.tabStops(), averageCharWidth(opt.font), rect.width() * 4);
    const QFontMetrics metrics(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    const QPalette::ColorGroup group =
        (opt.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(option.rect);
    int x = 0;
    const QStringList fields = text.split(QLatin1Char('\t'));
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            // The next stop right of where the text got to.
            auto stop = std::find_if(stops.begin(), stops.end(), [x](int s) { return s > x; });
            // Strictly greater: with stops every 48 pixels, a field that ends exactly on 48 sends
            // the next one to 96.
            x = stop != stops.end() ? *stop : x + metrics.horizontalAdvance(QLatin1Char(' '));
        }
        if (rect.left() + x > rect.right()) break;
        const QRect field(rect.left() + x, rect.top(), rect.width() - x, rect.height());
        painter->drawText(field, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fields[i]);
        x += metrics.horizontalAdvance(fields[i]);
    }
    painter->restore();
}

QSize TabbedItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QFontMetrics metrics(opt.font);
    return QSize(metrics.horizontalAdvance(opt.text) + 2 * kTextMargin, metrics.height() + 1);
}

}  // namespace qb::qt
