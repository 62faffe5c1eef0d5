/*
 * Joins the two windows' bindings and applies them once the Program base is constructed.
 */
#include "ui/EventTables.h"

#include "ui/Application.h"

namespace qb {

void bindEventTables(Program& program) {
    bindMainWindowEvents(program);
    bindSetupDialogEvents(program);
}

Application::Application(Host& host, Settings& settings) : Program(host, settings) { bindEventTables(*this); }

}  // namespace qb
