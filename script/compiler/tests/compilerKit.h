// The compiler under test, from source files to compiled scripts: a fresh
// test disc with the root class "scripts/Actor.def" (an empty actor), the
// type registry and the script cache emptied before and after each test, and
// compile errors read back as a list instead of ending the program.
//
//   eRef<Script> s = compile("scripts/A.def", "actor A { state S { } }");
//   EXPECT_EQ(errorsOf("scripts/B.def", "actor B { state S { } state S { } }"),
//             Errors{"1,27: state 'S' already declared elsewhere."});
//   EXPECT_EQ(listingOf(s), readListing("states"));
//
// CompilerProbe is a gadget class for declarations and properties: bool "on",
// float "speed", int "count", string "label" (delivered into members), float
// "polled" and string "polledText" (polled), gadget "partner" (a
// CompilerProbe), node "target" (an eGeometry); the constants MAX (int 8), HALF
// (float 0.5) and _limit (int 3); the event "ping", the listener "hear"
// (eFloat), the messages "go" and "push" (eFloat) and the status "isOn"; a
// status and a message are named "count" too, like the property.
// CompilerOther is a gadget class with the event "pong" only.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tests/configDisc.h"
#include "script/compiler/Compiler.h"
#include "script/compiler/Context.h"
#include "foundation/natives/Gadget.h"
#include "script/runtime/Script.h"

class eNode;

class CompilerProbe : public Gadget {
 public:
  E_CLASS(CompilerProbe)
  E_HANDLER()
  bool on = false;
  float speed = 1.0f;
  int count = 0;
  eString label;
  CompilerProbe* partner = nullptr;
  eNode* target = nullptr;
};

class CompilerOther : public Gadget {
 public:
  E_CLASS(CompilerOther)
  E_HANDLER()
};

namespace compilerKit {

// "line,column: message" per error.
using Errors = std::vector<std::string>;

struct CompilerTest : ConfigDiscTest {
  void SetUp() override;
  void TearDown() override;

  // Writes the source and compiles it through the script cache.
  eRef<Script> compile(const std::string& name, const std::string& source);
  // The errors that end the first failing phase of compiling the source;
  // empty (and a test failure) when it compiles. The registry and the cache
  // are emptied first: the sources it needs are read again.
  Errors errorsOf(const std::string& name, const std::string& source);
  // The fatal text of a compile that fails, whatever the reason.
  std::string failureOf(const std::string& name, const std::string& source);
  // Empties the type registry and the script cache, as between tests.
  static void startAfresh();

  static std::string listingOf(Script* s);
  // The listing kept in script/compiler/tests/listings/<name>.txt;
  // BRISKO_UPDATE_LISTINGS=1 writes `actual` there instead.
  static std::string readListing(const std::string& name, const std::string& actual);
  // The source kept beside it, <name>.def.
  static std::string readSource(const std::string& name);
};

// The static pool's gadget "theCompilerPool" (a CompilerOther) and node slot
// "theCompilerNode" (an eNode), registered once for the whole run.
void registerPoolNames();

// A state of the script by its full name ("A::B"), or null.
State* stateOf(Script* s, const char* fullName);

}  // namespace compilerKit
