#pragma once
// The folder tree: the outline's flat items with levels drawn as a tree, each with its
// closed-folder, open-folder or leaf picture; clicks, expanding and collapsing go back to
// the outline.

#include <QTreeWidget>
#include <string>
#include <vector>

#include "ui/qt/Coalesced.h"
#include "ui/qt/ControlWidget.h"

namespace qb::qt {

class OutlineWidget final : public QTreeWidget, public ControlWidget {
public:
    OutlineWidget(Outline& outline, const ViewContext& context, QWidget* parent);
    QWidget& widget() override { return *this; }
    void sync() override;
    void syncContents();
    // The tree item of the outline's entry (nullptr past the end).
    QTreeWidgetItem* itemAt(std::size_t index) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Shown {
        std::string text;
        int level;
        bool expanded;
        OutlinePicture picture;
    };
    void rebuild();
    int indexOf(QTreeWidgetItem* item) const;

    Outline& outline_;
    Coalesced contents_;
    std::vector<Shown> shown_;
    std::vector<QTreeWidgetItem*> items_;
    bool applying_ = false;
    int clickedByChange_ = -1;  // entry whose click the current-item change already reported
};

}  // namespace qb::qt
