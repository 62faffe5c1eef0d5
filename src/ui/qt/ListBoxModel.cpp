#include "ui/qt/ListBoxModel.h"

#include <algorithm>

#include "ui/qt/Text.h"

namespace qb::qt {

ListBoxModel::ListBoxModel(const ListBox& list, QObject* parent) : QAbstractListModel(parent), list_(list) {}

int ListBoxModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant ListBoxModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() < 0 || static_cast<std::size_t>(index.row()) >= rows_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        return fromCp1252(rows_[static_cast<std::size_t>(index.row())]);
    }
    return {};
}

ListBoxModel::Change ListBoxModel::refresh() {
    const std::vector<std::string>& items = list_.items();
    const bool prefixKept =
        items.size() >= rows_.size() && std::equal(rows_.begin(), rows_.end(), items.begin());
    if (prefixKept && items.size() == rows_.size()) return Change::None;
    if (prefixKept) {
        beginInsertRows({}, static_cast<int>(rows_.size()), static_cast<int>(items.size()) - 1);
        rows_.insert(rows_.end(), items.begin() + static_cast<std::ptrdiff_t>(rows_.size()), items.end());
        endInsertRows();
        return Change::Appended;
    }
    beginResetModel();
    rows_ = items;
    endResetModel();
    return Change::Reset;
}

}  // namespace qb::qt
