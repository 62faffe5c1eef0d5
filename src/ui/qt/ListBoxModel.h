#pragma once
// A list box's items as a Qt model. The rows are read from the control itself; the model
// keeps only how many rows the view was told of, and the control's items revision at that
// time, so that refresh knows whether rows were only appended.

#include <QAbstractListModel>
#include <cstdint>

#include "ui/forms/Controls.h"

namespace qb::qt {

class ListBoxModel final : public QAbstractListModel {
public:
    ListBoxModel(const ListBox& list, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    enum class Change { None, Appended, Reset };
    // Brings the rows up to the control: rows added at the end are inserted, any other
    // change resets the model.
    Change refresh();

private:
    const ListBox& list_;
    std::size_t rows_ = 0;  // the rows the view was told of
    std::uint64_t revision_ = 0;
};

}  // namespace qb::qt
