#pragma once
// A list box's items as a Qt model. The rows are a copy taken at each refresh, so the view
// always sees a consistent list while an operation is still changing the control.

#include <QAbstractListModel>
#include <string>
#include <vector>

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
    std::vector<std::string> rows_;
};

}  // namespace qb::qt
