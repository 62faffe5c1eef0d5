#pragma once
// List boxes: a list view over the control's items, single or extended selection mirrored
// both ways, entries drawn in columns at the tab stops. The rows are brought up to date once
// per turn of the event loop, however many items an operation added.

#include <QListView>
#include <vector>

#include "ui/qt/Coalesced.h"
#include "ui/qt/ControlWidget.h"

namespace qb::qt {

class ListBoxModel;

class ListBoxWidget final : public QListView, public ControlWidget {
public:
    ListBoxWidget(ListBox& list, const ViewContext& context, QWidget* parent);
    QWidget& widget() override { return *this; }
    void sync() override;
    // Brings rows, selection, current and top entry up to the control now.
    void syncContents();

protected:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void applySelection();
    void reportUserSelection();
    void reportScroll();
    int topRow() const;

    ListBox& list_;
    ListBoxModel* model_;
    Coalesced contents_;
    std::vector<char> shownSelection_;  // the selection the view shows, as last mirrored
    int shownTop_ = -1;
    bool applying_ = false;
    bool userSelectionPending_ = false;
};

}  // namespace qb::qt
