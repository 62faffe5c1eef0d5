#pragma once
// The program with its windows' events bound: what the GUI, the CLI and the tests run.

#include "shell/Program.h"

namespace qb {

class Application : public Program {
public:
    Application(Host& host, Settings& settings);
};

}  // namespace qb
