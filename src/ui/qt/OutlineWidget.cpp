/*
 * Draws the outline's flat list as a tree and hands the user's clicks, expanding and collapsing
 * back to it. The outline holds the state: a handler forwards the change to outline_ through
 * host(), then requests contents_, whose callback syncContents() brings the tree in line. After
 * such a pass items_ and shown_ run parallel to outline_.items(), so one index serves all three.
 * applying_ marks changes the widget makes itself, so that their signals are not taken for the
 * user's.
 */
#include "ui/qt/OutlineWidget.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/qt/Art.h"
#include "ui/qt/Text.h"

namespace qb::qt {

OutlineWidget::OutlineWidget(Outline& outline, const ViewContext& context, QWidget* parent)
    : QTreeWidget(parent),
      ControlWidget(outline, context),
      outline_(outline),
      contents_(this, [this] { syncContents(); }) {
    setObjectName(QString::fromStdString(outline.name()));
    setColumnCount(1);
    header()->hide();
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setIndentation(16);
    setIconSize(QSize(16, 16));

    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (applying_) return;
        const int index = indexOf(item);
        if (index >= 0)
            host().forward(
                [this, index] { outline_.userSetExpanded(static_cast<std::size_t>(index), true); });
        contents_.request();
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (applying_) return;
        const int index = indexOf(item);
        if (index >= 0)
            host().forward(
                [this, index] { outline_.userSetExpanded(static_cast<std::size_t>(index), false); });
        contents_.request();
    });
    // A click on an entry, or the keyboard moving to one, is the outline's click.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        if (applying_ || !current) return;
        const int index = indexOf(current);
        if (index < 0) return;
        clickedByChange_ = index;
        host().forward([this, index] { outline_.userClick(index); });
        contents_.request();
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        const int index = indexOf(item);
        if (index < 0) return;
        // Pressing another entry changes the current item first, and that change has already
        // reported the click, so the itemClicked that follows for the same entry is swallowed
        // once. On the entry that is already current nothing changes, and the click is forwarded
        // from here.
        if (clickedByChange_ == index) {
            clickedByChange_ = -1;
            return;
        }
        host().forward([this, index] { outline_.userClick(index); });
        contents_.request();
    });
    // The direct call to syncContents() fills the tree before the constructor returns, whatever
    // becomes of the request sync() makes.
    sync();
    syncContents();
}

void OutlineWidget::sync() {
    syncFrame(*this);
    contents_.request();
}

QTreeWidgetItem* OutlineWidget::itemAt(std::size_t index) const {
    return index < items_.size() ? items_[index] : nullptr;
}

// The index stored in the item counts only if items_ holds that very item there; otherwise -1, and
// nothing is forwarded to the outline.
int OutlineWidget::indexOf(QTreeWidgetItem* item) const {
    if (!item) return -1;
    const int index = item->data(0, Qt::UserRole).toInt();
    return index >= 0 && static_cast<std::size_t>(index) < items_.size() &&
                   items_[static_cast<std::size_t>(index)] == item
               ? index
               : -1;
}

// Runs inside syncContents() with applying_ set, since clearing the tree can emit signals handled
// above. With levels 0, 1, 2, 1 the fourth entry pops the 2 and the 1 and becomes the second child
// of the first.
void OutlineWidget::rebuild() {
    clear();
    items_.clear();
    shown_.clear();
    const std::vector<Outline::Item>& items = outline_.items();
    items_.reserve(items.size());
    // The nearest earlier entry of a smaller level is an entry's parent.
    std::vector<std::pair<int, QTreeWidgetItem*>> parents;
    QList<QTreeWidgetItem*> topLevel;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const Outline::Item& entry = items[i];
        while (!parents.empty() && parents.back().first >= entry.level) parents.pop_back();
        auto* item = new QTreeWidgetItem(QStringList(fromCp1252(entry.text)));
        item->setData(0, Qt::UserRole, static_cast<int>(i));
        item->setIcon(0, outlineIcon(entry.picture));
        if (parents.empty()) {
            topLevel.append(item);
        } else {
            parents.back().second->addChild(item);
        }
        parents.emplace_back(entry.level, item);
        items_.push_back(item);
        // New items start collapsed, so expanded is recorded as false; syncContents() then opens
        // those the outline has open, once they are in the tree, where setExpanded() takes effect.
        shown_.push_back({entry.text, entry.level, false, entry.picture});
    }
    addTopLevelItems(topLevel);
}

void OutlineWidget::syncContents() {
    applying_ = true;
    const std::vector<Outline::Item>& items = outline_.items();
    // Only a changed count, text or level rebuilds the tree; pictures and expansion are updated in
    // place, which keeps the item pointers valid.
    bool same = items.size() == shown_.size();
    for (std::size_t i = 0; same && i < items.size(); ++i) {
        same = items[i].text == shown_[i].text && items[i].level == shown_[i].level;
    }
    if (!same) rebuild();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (shown_[i].picture != items[i].picture) {
            items_[i]->setIcon(0, outlineIcon(items[i].picture));
            shown_[i].picture = items[i].picture;
        }
        if (shown_[i].expanded != items[i].expanded) {
            items_[i]->setExpanded(items[i].expanded);
            shown_[i].expanded = items[i].expanded;
        }
    }
    // A negative listIndex(), or one past the end, gives nullptr and leaves the tree without a
    // current item.
    QTreeWidgetItem* current =
        outline_.listIndex() >= 0 ? itemAt(static_cast<std::size_t>(outline_.listIndex())) : nullptr;
    if (currentItem() != current) setCurrentItem(current);
    applying_ = false;
}

void OutlineWidget::mousePressEvent(QMouseEvent* event) {
    contents_.flush();
    // Reset before the base class call, because that call can emit currentItemChanged and set it
    // anew; this also drops an index left over from a keyboard move.
    clickedByChange_ = -1;
    QTreeWidget::mousePressEvent(event);
}

void OutlineWidget::keyPressEvent(QKeyEvent* event) {
    contents_.flush();
    QTreeWidget::keyPressEvent(event);
}

}  // namespace qb::qt
