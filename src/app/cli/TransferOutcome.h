#pragma once
// How a command that ran a transfer ends: status 0 when every step went through, else one
// line per failure (the step, the file, the cause) on standard error and status 1. A setting
// that could not be read or saved around the run (the schedule stores its folder before the
// run starts) fails the command too: the run did not do what the file says, or the file does
// not say what was done.

#include "app/cli/Command.h"

#include "shell/settings/Settings.h"

namespace qb {
class Application;
struct TransferSummary;
}  // namespace qb

namespace qb::cli {

// The program started as the desktop starts it, or Failure naming the settings file when a
// setting could not be read from it (the start-up would go on, or give up, with the default).
// watch: the command's, made with its settings, before the program.
void startUpOn(Application& program, const Settings::Watch& watch);

// watch: as for startUpOn; its failures fail the command as well.
int reportTransferOutcome(const Invocation& inv, const TransferSummary& summary,
                          const Settings::Watch& watch);

}  // namespace qb::cli
