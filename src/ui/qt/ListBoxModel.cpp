/*
 * Reads item texts from the control on demand but reports the row count of the last refresh, so
 * the view learns of new rows only through the model's signals. Call refresh after the control's
 * items change.
 */
#include "ui/qt/ListBoxModel.h"

#include "ui/qt/Text.h"

namespace qb::qt {

// The row count starts at 0 although the revision is current, so the first refresh of a filled
// list returns Appended, not Reset.
ListBoxModel::ListBoxModel(const ListBox& list, QObject* parent)
    : QAbstractListModel(parent), list_(list), revision_(list.itemsRevision()) {}

int ListBoxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const {
    // Until the next refresh the control may hold fewer rows than the view was told of.
    const auto row = static_cast<std::size_t>(index.row());
    if (!index.isValid() || index.row() < 0 || row >= rows_ || row >= list_.count()) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return fromCp1252(list_.items()[row]);
    return {};
}

ListBoxModel::Change ListBoxModel::refresh() {
    const std::size_t count = list_.count();
    // The same revision with no fewer items means the old rows still stand. Going from 3 rows to 5
    // inserts rows 3 to 4; going from 5 to 4 resets.
    const bool prefixKept = list_.itemsRevision() == revision_ && count >= rows_;
    if (prefixKept && count == rows_) return Change::None;
    if (prefixKept) {
        beginInsertRows({}, static_cast<int>(rows_), static_cast<int>(count) - 1);
        rows_ = count;
        endInsertRows();
        return Change::Appended;
    }
    beginResetModel();
    rows_ = count;
    revision_ = list_.itemsRevision();
    endResetModel();
    return Change::Reset;
}

}  // namespace qb::qt
