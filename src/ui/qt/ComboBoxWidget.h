#pragma once
// Drop-down lists: the control's items, its current entry, and the user's choice.

#include <QComboBox>

#include "ui/qt/Coalesced.h"
#include "ui/qt/ControlWidget.h"

namespace qb::qt {

class ListBoxModel;

class ComboBoxWidget final : public QComboBox, public ControlWidget {
public:
    ComboBoxWidget(ComboBox& combo, const ViewContext& context, QWidget* parent);
    QWidget& widget() override { return *this; }
    void sync() override;
    void syncContents();

protected:
    void showPopup() override;

private:
    ComboBox& combo_;
    ListBoxModel* model_;
    Coalesced contents_;
};

}  // namespace qb::qt
