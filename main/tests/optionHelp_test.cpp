// The option tables: every listed option reaches its own entry, a text no
// table lists is claimed by no class, and "--help" prints them all.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/eMsg.h"
#include "foundation/eTypeInfo.h"
#include "main/optionHelp.h"
#include "sdk/host/tests/programRun.h"

namespace {

// The first entry of the tables, in offer order, that the text matches.
const host::Option* firstClaim(const std::string& text) {
  for (const host::OptionTable* table : allOptionTables())
    if (const host::Option* o = table->find(text)) return o;
  return nullptr;
}

// A text each entry matches: the name, with a value for a prefix.
std::string sampleOf(const host::Option& o) { return o.prefix ? std::string(o.name) + "1" : o.name; }

TEST(OptionTables, EveryListedOptionReachesItsOwnEntry) {
  for (const host::OptionTable* table : allOptionTables())
    for (const host::Option& o : *table) EXPECT_EQ(firstClaim(sampleOf(o)), &o) << table->owner << " " << o.name;
}

// Near misses of the listed names ("-novbrx", "-fp" for "-fp="), where no
// table lists them, go unclaimed by every registered class.
TEST(OptionTables, NoClassClaimsAnUnlistedOption) {
  std::vector<std::string> probes = {"-x", "-nosuchoption"};
  for (const host::OptionTable* table : allOptionTables())
    for (const host::Option& o : *table) {
      const std::string name = o.name;
      if (!o.prefix) probes.push_back(name + "x");
      else if (name.size() > 3) probes.push_back(name.substr(0, name.size() - 1));
    }
  ASSERT_NE(eTypeInfo::_RegisteredTypeInfos, nullptr);
  for (const std::string& probe : probes) {
    if (firstClaim(probe)) continue;
    eRefMsg msg("parseOption", new eString2(eString(probe.c_str())));
    for (eTypeInfo* type : *eTypeInfo::_RegisteredTypeInfos) {
      if (!type->getHandler()) continue;
      EXPECT_EQ(type->getHandler()(nullptr, &msg), -1) << type->getName() << " claims " << probe;
    }
  }
}

TEST(OptionTables, HelpNamesEveryTableAndOption) {
  std::ostringstream out;
  printOptionHelp(out);
  for (const host::OptionTable* table : allOptionTables()) {
    EXPECT_NE(out.str().find(std::string(table->owner) + ":\n"), std::string::npos) << table->owner;
    for (const host::Option& o : *table) EXPECT_NE(out.str().find(o.name), std::string::npos) << o.name;
  }
}

// The help needs no disc: the folder given does not exist.
TEST(OptionTables, HelpRunEndsAtOnceWithoutADisc) {
  const ProgramRun run = runProgram("brisko", "--headless --disc=/nonexistent/disc --help testlevel");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("--disc="), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("-start="), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("-n2c"), std::string::npos) << "claimed through a message: " << run.output;
  EXPECT_NE(run.output.find("[level word]"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("-level="), std::string::npos) << "level words replace it: " << run.output;
  EXPECT_EQ(run.output.find("theEnd"), std::string::npos) << run.output;
  EXPECT_EQ(run.output.find("gcn_malloc"), std::string::npos) << "no heaps, no start-up: " << run.output;
}

}  // namespace
