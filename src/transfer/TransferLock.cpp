/*
 * The constructor notes each control's state and disables it; the destructor puts the states back,
 * then lets the Setup dialog's visibility overrule two of them.
 */
#include "transfer/TransferLock.h"

#include "ui/forms/Hub.h"

namespace qb {

TransferLock::TransferLock(Hub& hub) : hub_(hub) {
    Form1& f = hub.form1;
    Form5& s = hub.form5;
    for (Control* c : std::initializer_list<Control*>{
             &f.Command3d11, &f.Command3d14, &f.Command3d12, &f.Command3D3, &f.command3d1, &f.command3d2,
             &f.List13,      &f.Combo1,      &f.Combo2,      &f.Combo3,     &f.Combo4,     &f.Check3d2,
             &f.Check3d3,    &f.Check3d4,    &f.Check3d5,    &f.Check3d6,   &f.Check3d7,   &s.Combo1,
             &s.Command3d1,  &s.Command3d2,  &s.Command3d3,  &s.Command3d4}) {
        // Saved before the disabling; the other way round every control would be restored as
        // disabled.
        saved_.emplace_back(c, c->enabled());
        c->setEnabled(false);
    }
}

TransferLock::~TransferLock() {
    for (auto& [control, enabled] : saved_) control->setEnabled(enabled);
    // START and Setup are disabled exactly while the Setup dialog is open.
    if (!hub_.form5.visible()) {
        // If the dialog was open at the start and has closed since, both were saved as disabled
        // and would stay so.
        hub_.form1.Command3d11.setEnabled(true);
        hub_.form1.Command3d12.setEnabled(true);
    }
}

}  // namespace qb
