/*
 * Mirrors a list control into a Qt list view and carries the user's selection, double clicks, keys
 * and scrolling back to it. Changes in the control arrive through sync(), which only requests an
 * update; syncContents() then brings rows, selection, current entry and top row over, in that
 * order. In the other direction QListView handles the input first, and reportUserSelection() sends
 * the outcome. The applying_ flag and the remembered selection and top row keep one side's change
 * from echoing back from the other.
 */
#include "ui/qt/ListBoxWidget.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include "ui/qt/KeyCodes.h"
#include "ui/qt/ListBoxModel.h"
#include "ui/qt/TabbedItemDelegate.h"

namespace qb::qt {

ListBoxWidget::ListBoxWidget(ListBox& list, const ViewContext& context, QWidget* parent)
    : QListView(parent),
      ControlWidget(list, context),
      list_(list),
      model_(new ListBoxModel(list, this)),
      contents_(this, [this] { syncContents(); }) {
    setObjectName(QString::fromStdString(list.name()));
    setModel(model_);
    setItemDelegate(new TabbedItemDelegate(list, this));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionMode(list.selectionMode() == ListBox::SelectionMode::Extended
                         ? QAbstractItemView::ExtendedSelection
                         : QAbstractItemView::SingleSelection);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { reportScroll(); });
    sync();
    // sync() has only requested the contents; this fills the view before the constructor returns.
    syncContents();
}

void ListBoxWidget::sync() {
    syncFrame(*this);
    contents_.request();
}

// Row 0 also stands for an empty list, where no item lies under the point.
int ListBoxWidget::topRow() const {
    const QModelIndex top = indexAt(QPoint(1, 1));
    return top.isValid() ? top.row() : 0;
}

void ListBoxWidget::syncContents() {
    // While this is set, the selection, current-entry and scroll handlers ignore what the calls
    // below trigger.
    applying_ = true;
    const ListBoxModel::Change change = model_->refresh();
    // A model reset drops the view's selection, so the remembered one no longer holds and must not
    // suppress applying it again.
    if (change == ListBoxModel::Change::Reset) shownSelection_.clear();
    applySelection();
    const int current = list_.listIndex();
    if (currentIndex().row() != current) {
        // NoUpdate moves the current entry without disturbing the selection just applied. A
        // listIndex of -1 clears it.
        selectionModel()->setCurrentIndex(current >= 0 ? model_->index(current) : QModelIndex(),
                                          QItemSelectionModel::NoUpdate);
    }
    const int top = list_.topIndex();
    // Appended rows alone leave the scroll position as it is. A top index past the end is clamped:
    // 9 in a list of 4 scrolls to row 3, while shownTop_ keeps 9 so the same request is not
    // repeated.
    if (top != shownTop_ || change == ListBoxModel::Change::Reset) {
        if (!list_.empty())
            scrollTo(model_->index(std::min(top, static_cast<int>(list_.count()) - 1)),
                     QAbstractItemView::PositionAtTop);
        shownTop_ = top;
    }
    applying_ = false;
}

void ListBoxWidget::applySelection() {
    const std::size_t count = list_.count();
    std::vector<char> wanted(count, 0);
    for (std::size_t i = 0; i < count; ++i) wanted[i] = list_.selected(i) ? 1 : 0;
    if (wanted == shownSelection_) return;
    // Runs of selected entries become one range each.
    QItemSelection selection;
    for (std::size_t i = 0; i < count;) {
        if (!wanted[i]) {
            ++i;
            continue;
        }
        // Flags 0 1 1 0 1 give the ranges 1 to 2 and 4 to 4.
        std::size_t end = i;
        while (end + 1 < count && wanted[end + 1]) ++end;
        selection.select(model_->index(static_cast<int>(i)), model_->index(static_cast<int>(end)));
        i = end + 1;
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    shownSelection_ = std::move(wanted);
}

// Only notes the change; the input handler reports it once QListView has finished with the event.
void ListBoxWidget::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    if (!applying_) userSelectionPending_ = true;
}

void ListBoxWidget::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    if (!applying_) userSelectionPending_ = true;
}

void ListBoxWidget::reportUserSelection() {
    if (!userSelectionPending_) return;
    // Cleared before forwarding, so a nested call does not report the same change twice.
    userSelectionPending_ = false;
    const int current = currentIndex().isValid() ? currentIndex().row() : -1;
    if (list_.selectionMode() == ListBox::SelectionMode::Single) {
        if (current >= 0) host().forward([this, current] { list_.userClick(current); });
        return;
    }
    std::vector<char> shown(list_.count(), 0);
    std::vector<std::size_t> rows;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (static_cast<std::size_t>(row) < shown.size()) shown[static_cast<std::size_t>(row)] = 1;
        }
    }
    // Reading the flags in order yields ascending rows without duplicates, whatever the order of
    // the ranges.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (shown[i]) rows.push_back(i);
    }
    // Remembered before forwarding, so a control that accepts this selection causes no reselect.
    shownSelection_ = std::move(shown);
    host().forward([this, rows, current] { list_.userSetSelection(rows, current); });
}

void ListBoxWidget::reportScroll() {
    // With an update pending, the view's position may refer to rows the control has since changed.
    if (applying_ || contents_.pending()) return;
    const int top = topRow();
    if (top == list_.topIndex()) return;
    shownTop_ = top;
    host().forward([this, top] { list_.setTopIndex(top); });
}

void ListBoxWidget::mousePressEvent(QMouseEvent* event) {
    // The click must hit the rows the control has now.
    contents_.flush();
    QListView::mousePressEvent(event);
    reportUserSelection();
}

void ListBoxWidget::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    reportUserSelection();
}

void ListBoxWidget::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    reportUserSelection();
}

void ListBoxWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    contents_.flush();
    QListView::mouseDoubleClickEvent(event);
    // The selection goes first, so the control knows the row before its double click arrives.
    reportUserSelection();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        const int row = index.row();
        host().forward([this, row] { list_.userDoubleClick(row); });
    }
}

void ListBoxWidget::keyPressEvent(QKeyEvent* event) {
    contents_.flush();
    // The entry the view gave the focus frame when the list took the focus is the current one
    // for the key too (Enter opens it), though nothing is selected yet.
    reportUserSelection();
    // Sent before the view moves, so the control acts on the entry that was current when the key
    // went down; code 0 is not sent.
    if (const int code = formKeyCode(event->key())) host().forward([this, code] { list_.userKeyDown(code); });
    // Enter is the list's own (it opens the current message): no default button of the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // The control may have changed under the key (Delete removes entries): let the view see
    // the new rows before it moves the current entry.
    contents_.flush();
    QListView::keyPressEvent(event);
    reportUserSelection();
}

}  // namespace qb::qt
