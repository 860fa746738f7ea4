// The deadlock check of a compiled script: a state with sub-states must be
// able to reach one of them, by a sub-state marked `default` or by a shift
// somewhere in the script's code (state blocks, state code and handlers;
// session blocks do not count). A script that breaks this, or that has more
// than kMaxStates states, ends the compilation (fatal).
//
//   detectDeadlocks(script);   // after code generation
#pragma once
#include "script/runtime/CodeAction2.h"

class Script;

class DeadlockDetector : public StateAction, public CodeAction2 {
 public:
  static constexpr int kMaxStates = 1024;

  explicit DeadlockDetector(Script* script) : script(script) {}
  // First pass: walks the state's code; second: checks it.
  void action(State* s) override;
  int shift(ShiftInfo2& info, unsigned char opcode) override;

  bool collecting = true;
  bool isTarget[kMaxStates] = {};
  Script* script;
};

void detectDeadlocks(Script* script);
