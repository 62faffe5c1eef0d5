#pragma once
// The key codes the forms expect (those of the Windows virtual keys: Delete is 46).

namespace qb::qt {

// The key code of a Qt key, or 0 for a key the forms have no code for.
int formKeyCode(int qtKey);

}  // namespace qb::qt
