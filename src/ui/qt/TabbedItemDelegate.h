#pragma once
// Draws list entries whose fields are separated by TAB in columns at the list's tab stops,
// in dialog units: a quarter of the font's average character width.

#include <QStyledItemDelegate>
#include <vector>

#include "ui/forms/Controls.h"

namespace qb::qt {

// Pixel positions of the tab stops for a font whose average character width is given.
// Without stops of its own a list has one every 32 dialog units; past the last stop the
// interval between the last two repeats.
std::vector<int> tabStopPixels(const std::vector<int>& dialogUnits, double averageCharWidth, int upTo);
// The average character width as dialog units are measured: the width of the 52 letters
// divided by 52.
double averageCharWidth(const QFont& font);

class TabbedItemDelegate final : public QStyledItemDelegate {
public:
    TabbedItemDelegate(const ListBox& list, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ListBox& list_;
};

}  // namespace qb::qt
