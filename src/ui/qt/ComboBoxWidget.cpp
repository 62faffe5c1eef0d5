/*
 * Shows the control's items through a ListBoxModel and passes each activation on to userClick. A
 * sync sets the frame at once but leaves rows and current entry to a queued syncContents, which
 * showPopup flushes so that the list opens up to date.
 */
#include "ui/qt/ComboBoxWidget.h"

#include "ui/qt/ListBoxModel.h"

namespace qb::qt {

ComboBoxWidget::ComboBoxWidget(ComboBox& combo, const ViewContext& context, QWidget* parent)
    : QComboBox(parent),
      ControlWidget(combo, context),
      combo_(combo),
      model_(new ListBoxModel(combo, this)),
      contents_(this, [this] { syncContents(); }) {
    setObjectName(QString::fromStdString(combo.name()));
    setEditable(false);
    setModel(model_);
    // Choosing an entry is a click, even when it is the entry already shown.
    connect(this, &QComboBox::activated, this, [this](int index) {
        host().forward([this, index] { combo_.userClick(index); });
        // Asked for even if the control keeps its old entry: the box then goes back to the
        // control's listIndex.
        contents_.request();
    });
    sync();
    syncContents();
}

void ComboBoxWidget::sync() {
    syncFrame(*this);
    contents_.request();
}

void ComboBoxWidget::syncContents() {
    // Blocks only the box's own signals; those of the model still reach it.
    const QSignalBlocker quiet(this);
    model_->refresh();
    if (currentIndex() != combo_.listIndex()) setCurrentIndex(combo_.listIndex());
}

void ComboBoxWidget::showPopup() {
    contents_.flush();
    QComboBox::showPopup();
}

}  // namespace qb::qt
