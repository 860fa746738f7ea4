// The instance count report ("-dic"): how many objects of the engine's main
// classes are alive, one line per class in a fixed order, written to the log
// stream and to the console.
#pragma once

void dumpInstanceCounts();
