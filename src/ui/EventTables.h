#pragma once
// Which operation each click, double-click, key, tick, paint and close of the windows runs.
// The windows handle their own cascades; these bindings reach the operations.

namespace qb {

class Program;

void bindMainWindowEvents(Program& program);
void bindSetupDialogEvents(Program& program);
// Both of the above.
void bindEventTables(Program& program);

}  // namespace qb
