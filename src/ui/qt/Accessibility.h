#pragma once
// What screen readers are told of the windows beyond what Qt's own interfaces say: the windows
// as frames and dialogs with their names, the drop-down lists named by their labels, the page
// tabs, the HotSync switch, the status line and the pictures with their roles and states.

class QWidget;

namespace qb::qt {

// Installs the interfaces for the program's widgets (once; later calls do nothing).
void installAccessibility();

// Tells screen readers that a page tab's selected or a switch's pressed state has changed.
void announceStateChange(QWidget& widget);

}  // namespace qb::qt
