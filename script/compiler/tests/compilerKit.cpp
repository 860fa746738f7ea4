#include "script/compiler/tests/compilerKit.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/scene/geometry/eGeometry.h"
#include "foundation/eFactory.h"
#include "foundation/errors.h"
#include "script/compiler/Node.h"
#include "script/compiler/Parser.h"
#include "script/compiler/errmgr.h"
#include "script/runtime/listing/ScriptListing.h"
#include "script/runtime/StaticPool.h"

namespace {

int hear(eObject*, eMsg*) { return 1; }

E_FEATURES(kProbeFeatures)
  E_BPROP("on", CompilerProbe, on, false),
  E_FPROP("speed", CompilerProbe, speed, 1.0f),
  E_IPROP("count", CompilerProbe, count, 0),
  E_SPROP("label", CompilerProbe, label, nullptr),
  FeatureDecl::fprop("polled", kPropUndelivered, 0.0f),
  FeatureDecl::sprop("polledText", kPropUndelivered, nullptr),
  E_GPROP("partner", CompilerProbe, partner, CompilerProbe),
  E_NPROP("target", CompilerProbe, target, eGeometry),
  E_ICONST("MAX", 8),
  E_FCONST("HALF", 0.5f),
  E_ICONST("_limit", 3),
  E_EVENT("ping"),
  E_LISTENER("hear", hear, eFloat),
  E_MSG("go"),
  E_MSG("push", eFloat),
  E_STATUS("isOn"),
  E_STATUS("count"),  // beside the property of the name
  E_MSG("count"),
E_FEATURES_END

E_FEATURES(kOtherFeatures)
  E_EVENT("pong"),
E_FEATURES_END

struct Fatal {
  std::string text;
};

void throwFatal(const char* text) { throw Fatal{text}; }

std::string listingPath(const std::string& name, const char* ext) {
  return std::string(BRISKO_SOURCE_DIR) + "/script/compiler/tests/listings/" + name + ext;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void resetCompiler() {
  Context::freeStaticData();
  theFactory.purge();
  delete _Root;
  _Root = nullptr;
  ErrorManager& m = errorManager();
  m.numErrors = 0;
  m.message = "";
  m.lastFileName = nullptr;
}

}  // namespace

E_REGISTER(CompilerProbe, Gadget, 0x7C0FF01);
E_REGISTER(CompilerOther, Gadget, 0x7C0FF02);

E_TABLE_HANDLER(CompilerProbe, Gadget, kProbeFeatures)

E_TABLE_HANDLER(CompilerOther, Gadget, kOtherFeatures)

namespace compilerKit {

void CompilerTest::SetUp() {
  ConfigDiscTest::SetUp();
  resetCompiler();
  Node::_IsNotifySilent = true;
  setFatalHook(throwFatal);
  write("scripts/Actor.def", "actor Actor { }");
}

void CompilerTest::TearDown() {
  setFatalHook(nullptr);
  resetCompiler();
  Node::_IsNotifySilent = false;
  ConfigDiscTest::TearDown();
}

void CompilerTest::startAfresh() { resetCompiler(); }

eRef<Script> CompilerTest::compile(const std::string& name, const std::string& source) {
  write(name, source);
  try {
    return factoryScript(name.c_str());
  } catch (const Fatal& f) {
    ADD_FAILURE() << name << " failed:\n" << f.text;
    return nullptr;
  }
}

std::string CompilerTest::failureOf(const std::string& name, const std::string& source) {
  // A failed compilation leaves its script in the cache and its type in the
  // registry (the game would have ended): each attempt starts afresh.
  resetCompiler();
  write(name, source);
  try {
    factoryScript(name.c_str());
  } catch (const Fatal& f) {
    return f.text;
  }
  ADD_FAILURE() << name << " compiled";
  return "";
}

Errors CompilerTest::errorsOf(const std::string& name, const std::string& source) {
  const std::string text = failureOf(name, source);
  // "media/<name>(<line>,<column>):  <message>" per line, then the summary.
  Errors list;
  std::istringstream lines(text.substr(0, text.find("\n\n")));
  for (std::string line; std::getline(lines, line);) {
    const size_t open = line.find('('), close = line.find("):  ");
    if (open == std::string::npos || close == std::string::npos) continue;
    list.push_back(line.substr(open + 1, close - open - 1) + ": " + line.substr(close + 4));
  }
  return list;
}

std::string CompilerTest::listingOf(Script* s) {
  std::ostringstream os;
  if (s) dumpScript(s, os);
  return os.str();
}

std::string CompilerTest::readListing(const std::string& name, const std::string& actual) {
  const std::string path = listingPath(name, ".txt");
  if (std::getenv("BRISKO_UPDATE_LISTINGS")) {
    std::ofstream(path) << actual;
    return actual;
  }
  return readFile(path);
}

std::string CompilerTest::readSource(const std::string& name) { return readFile(listingPath(name, ".def")); }

void registerPoolNames() {
  static CompilerOther gadget;
  static eNode* node = nullptr;
  if (theStaticPool.findGadget(eString("theCompilerPool")) >= 0) return;
  gadget.name = "theCompilerPool";
  theStaticPool.registerGadget(&gadget);
  theStaticPool.registerNode("theCompilerNode", &eNode::_TypeInfo, nullptr, &node);
}

State* stateOf(Script* s, const char* fullName) {
  for (State* state : s->states)
    if (state->getFullName(s) == fullName) return state;
  return nullptr;
}

}  // namespace compilerKit
