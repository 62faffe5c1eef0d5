/*
 * Ends the program by exception, after the host has been told.
 */
#include "platform/Host.h"

namespace qb {

void endProgram(Host& host, int status) {
    host.programEnding(status);
    throw ProgramEnd{status};
}

}  // namespace qb
