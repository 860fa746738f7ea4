#include "script/compiler/errmgr.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/tests/deathTest.h"
#include "script/compiler/Parser.h"
#include "script/compiler/grammar.h"
#include "script/compiler/tests/frontEndKit.h"

namespace {

using ErrorManagerTest = FrontEndTest;

const yyltype kLine3{0, 3, 4, 3, 8, "a.def", nullptr};
const yyltype kLine4{0, 4, 0, 4, 2, "a.def", nullptr};

TEST_F(ErrorManagerTest, SpecificMessagesReplaceThePendingParserMessageOnTheirLine) {
  yylloc = kLine3;
  yyerror("parse error");
  EXPECT_TRUE(errors().empty());  // pending
  yyerror2(kLine3, "missing identifier after '%s'.", "int");
  yylloc = kLine3;
  yyerror("parse error");
  yyerror2(kLine4, "bad suffix '%c'.", 'x');
  yylloc = kLine4;
  yyerror("parse error");
  yyerror("parser stack overflow");
  yyerrorFlush();
  yyerrorFlush();
  EXPECT_EQ(errors(), (std::vector<std::string>{"media/a.def(3,4):  missing identifier after 'int'.",
                                                "media/a.def(3,4):  parse error", "media/a.def(4,0):  bad suffix 'x'.",
                                                "media/a.def(4,0):  parse error",
                                                "media/a.def(4,0):  parser stack overflow"}));
  EXPECT_EQ(errorManager().numErrors, 5);
}

TEST_F(ErrorManagerTest, LongTextsAreCut) {
  const std::string word(5000, 'w');
  yyerror2(kLine3, "%s", word.c_str());
  yylloc = kLine4;
  yyerror(word.c_str());
  yyerrorFlush();
  const std::vector<std::string> list = errors();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], "media/a.def(3,4):  " + word.substr(0, ErrorManager::kMessageSize - 1 - 19));
  EXPECT_EQ(list[1], "media/a.def(4,0):  " + word.substr(0, ErrorManager::kPendingSize - 1));

  resetErrors();
  const std::string source = "?" + std::string(3000, 's');
  yyerror2(yyltype{0, 1, 2, 1, 3, source.c_str(), nullptr}, "end.");
  EXPECT_EQ(errors(), std::vector<std::string>{"media/" + source.substr(0, ErrorManager::kFileShown) + "...(1,2):  end."});
}

TEST_F(ErrorManagerTest, CollectsNineteenTextsThenMore) {
  for (int i = 1; i <= 25; ++i) errmgrNotify(("e" + std::to_string(i)).c_str());
  std::string expected = "e1";
  for (int i = 2; i <= 19; ++i) expected += "\ne" + std::to_string(i);
  EXPECT_EQ(*errorManager().message, expected + "\n  --- more --- ");
  EXPECT_EQ(errorManager().numErrors, 25);
  panicOnWarnings();  // nothing counts a warning
}

using ErrorManagerDeathTest = ErrorManagerTest;

TEST_F(ErrorManagerDeathTest, APhaseWithErrorsEndsTheProgram) {
  errmgrBegin();
  errmgrEnd("parse");  // no errors: returns
  std::string listed = "e1";
  for (int i = 2; i <= 19; ++i) listed += "\ne" + std::to_string(i);
  struct Case {
    bool noDialog;
    std::string output;
  };
  const Case cases[] = {
      {false, listed + "\n  --- more --- \n\nsemantic check - 25 error\\(s\\)\n\nwhile compiling 'scripts/hero.def'"},
      {true, "25 error\\(s\\) in semantic check\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          consoleToStderr();
          _NoErrorDialog = c.noDialog;
          errmgrSetMasterFileName("scripts/hero.def");
          for (int i = 1; i <= 25; ++i) errmgrNotify(("e" + std::to_string(i)).c_str());
          errmgrEnd("semantic check");
        },
        testing::ExitedWithCode(1), c.output);
  }
}

}  // namespace
