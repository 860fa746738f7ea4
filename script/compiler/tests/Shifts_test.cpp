#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/compiler/tests/compilerKit.h"

using namespace compilerKit;

namespace {

struct Shifts : CompilerTest {
  // "target/common" per entry, by full names.
  static std::vector<std::string> tableOf(Script* s, const char* state) {
    std::vector<std::string> table;
    for (const ShiftTarget& t : stateOf(s, state)->shiftTargets)
      table.push_back(std::string(*s->states[t.tId]->getFullName(s)) + "/" + *s->states[t.pId]->getFullName(s));
    return table;
  }
};

TEST_F(Shifts, TablesAndTheirCopies) {
  eRef<Script> a = compile("scripts/A.def",
                           "actor A {\n"
                           "  state Y {\n"
                           "    enter { shift Y1 shift W shift Y1 }\n"
                           "    state Y1 { shift Y2 shift Y1 shift Deep state Deep { } }\n"
                           "    state Y2 { shift W }\n"
                           "  }\n"
                           "  state W { shift W }\n"
                           "  state X extends Y { }\n"
                           "}\n");
  ASSERT_TRUE(a);
  const struct {
    const char* state;
    std::vector<std::string> table;
  } cases[] = {
      {"A::Y", {"A::Y::Y1/A::Y", "A::W/A"}},  // one entry per target
      {"A::Y::Y1", {"A::Y::Y2/A::Y", "A::Y::Y1/A::Y", "A::Y::Y1::Deep/A::Y::Y1"}},
      {"A::Y::Y2", {"A::W/A"}},  // the same target as Y's, another state's table
      {"A::W", {"A::W/A"}},      // itself: its owner stays
      // X's copies: targets inside Y become X's clones; X stays active.
      {"A::X", {"A::X::Y1/A::X", "A::W/A"}},
      {"A::X::Y1", {"A::X::Y2/A::X", "A::X::Y1/A::X", "A::X::Y1::Deep/A::X::Y1"}},
      {"A::X::Y2", {"A::W/A"}},
  };
  for (const auto& c : cases) EXPECT_EQ(tableOf(a, c.state), c.table) << c.state;
}

}  // namespace
