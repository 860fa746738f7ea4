// "--help": every option table of the program, the host's first, in the order
// the options are offered.
#pragma once
#include <ostream>
#include <vector>

#include "sdk/host/options.h"

const std::vector<const host::OptionTable*>& allOptionTables();
void printOptionHelp(std::ostream& out);
// True when the command line asks for the help (it is then all the program does).
bool wantsHelp(int argc, char** argv);
