#include "script/compiler/Preprocessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/tests/deathTest.h"
#include "script/compiler/tests/frontEndKit.h"

namespace {

using PreprocessorTest = FrontEndTest;

// The preprocessed tokens of inline source, spelled.
std::string preprocess(const std::string& source) {
  const std::string name = "?" + source;
  Preprocessor pp(scannerGetContext(), name.c_str());
  return FrontEndTest::spell(pp);
}

// The messages without their location prefix.
std::vector<std::string> messages() {
  std::vector<std::string> list;
  for (const std::string& e : FrontEndTest::errors()) list.push_back(e.substr(e.find(":  ") + 3));
  return list;
}

TEST_F(PreprocessorTest, DefinesMacrosAndPasting) {
  struct Case {
    const char* source;
    const char* tokens;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      // A define is one token, never looked at again.
      {"#define SPEED 2.5\nx = SPEED", "x = 2.500000", {}},
      {"#define NEG - 3 #define POS + 1.5 y = NEG POS", "y = -3 1.500000", {}},
      {"#define A B #define B 7 A B", "B 7", {}},
      {"#define A 1 #define A 2 A", "1", {"duplicated <define> 'A'."}},
      {"#define A - b A", "b", {"float or int literal expected after '-'."}},
      // Overloads by argument count; () and {} group, [] does not.
      {"#macro m(a) { one a } #macro m(a, b) { two a b } m(1) m(1, 2) m() end", "one 1 two 1 2 m end",
       {"version of macro 'm'/0 not found.\npossibilities:\nm/1( a )\nm/2( a, b )\n"}},
      {"#macro n(a, b) { <a> <b> } n((x, y), z) n({x, y}, z)", "< ( x , y ) > < z > < { x , y } > < z >", {}},
      {"#macro t(a, b, c) { a | b | c } t([a, b], c)", "[ a | b ] | c", {}},
      {"#macro last(a) { x a } last(1 + 2) y", "x 1 + 2 y", {}},
      {"#macro n(a, b) { a b } n(, 1) n(,)", "1", {}},
      {"#macro e() {} a e() b", "a b", {}},
      {"#macro w(a) { { a } } w(1)", "{ 1 }", {}},
      {"#macro m(a) { a } m x", "m x", {"'(' expected"}},
      {"#macro r(a) { 1 } #macro r(b) { 2 } r(x)", "1", {"<macro> 'r/1( b )' redefined."}},
      // Pasting.
      {"#macro cat(x, y) { x ## y } cat(foo, bar) cat(\"id\", 12) cat(\"a\", \"b\") cat(\"s\", name)",
       "foobar id12 ab sname", {}},
      {"#macro cat3(x, y, z) { x ## y ## z } cat3(a, b, c) cat3(\"n\", 007, x)", "abc n007x", {}},
      {"#macro cat(x, y) { x ## y } #define T 5 cat(a, T) cat(1, b) cat(a, +)", "a5 1 a",
       {"unable to concatenate.", "unable to concatenate."}},
      {"#macro k(x, y) { x ## y } k(whi, le) while", "while while", {}},
      // Broken directives.
      {"# 5 x", "x", {"identifier expected for preprocessor directive."}},
      {"#pragma x", "x", {"invalid preprocessor directive"}},
      {"#define 5 x", "x", {"Identifier expected for <define> declaration."}},
      {"#include x", "", {"string expected after <include>."}},
      {"#macro 5 x", "x", {"must be identifier for macro name"}},
      {"#macro m a) { a } m(1)", "m", {"'(' expected", "version of macro 'm'/1 not found.\npossibilities:\nm/0()\n"}},
      {"#macro m(a, a) { a } m(1, 2)", "1", {"argname duplicated"}},
      {"#macro m(a b) { a b } m(1, 2)", "1 2", {"',' expected"}},
      {"#macro m(1) { x } m()", "x", {"macro parameter must be an identifier."}},
      {"#macro m(a) x y", "y", {"'{' expected."}},
      {"#macro m(a) { x", "", {"unexpected <end of file> in definition of macro 'm'."}},
      {"#macro m(a) { a } m(x", "m", {"<end of file> while parsing macro args."}},
  };
  for (const Case& c : cases) {
    resetErrors();
    EXPECT_EQ(preprocess(c.source), c.tokens) << c.source;
    EXPECT_EQ(messages(), c.errors) << c.source;
  }
}

TEST_F(PreprocessorTest, TokensKeepTheirOwnLocations) {
  const char* source = "?#define S 2.5\n#macro m(a) { a ## b + }\nS m(x)";
  Preprocessor pp(context, source);
  struct Expected {
    int token, line, column, lastLine, lastColumn;
  };
  // S at its use; "xb" from the argument x to the body's b; "+" in the body.
  const Expected expected[] = {{320, 3, 0, 3, 1}, {323, 3, 4, 2, 20}, {'+', 2, 21, 2, 22}};
  for (const Expected& e : expected) {
    YYSTYPE value;
    yyltype loc;
    EXPECT_EQ(pp.getToken(value, loc), e.token);
    EXPECT_EQ(loc.first_line, e.line) << e.token;
    EXPECT_EQ(loc.first_column, e.column) << e.token;
    EXPECT_EQ(loc.last_line, e.lastLine) << e.token;
    EXPECT_EQ(loc.last_column, e.lastColumn) << e.token;
    EXPECT_EQ(loc.file, source);
  }
}

TEST_F(PreprocessorTest, RunawayExpansionStops) {
  struct Case {
    const char* source;
    const char* tokens;
    const char* firstError;
  };
  const Case cases[] = {
      {"#macro r(a) { r(a) } r(1) z", "z", "infinity recursion calling 'r/1( 1 )'."},
      {"#macro r(a) { r(a) } r(1 2 3 4 5 6 7 8 9) z", "z", "infinity recursion calling 'r/1( 1 2 3 4 5 6 7 8 ... )'."},
      {"#macro g(a) { g((a)) } g(1) z", "g ( ( ( ( ( ( ( ( ( ( ( ( ( (", "macro expansion too deep calling 'g'."},
      {"#macro d(a) { d(a a) } d(1) z", "d z", "macro arguments too long calling 'd'."},
      {"#macro b(a) { b((a)) b((a)) } b(1) z", nullptr, "macro expansion too deep calling 'b'."},
  };
  for (const Case& c : cases) {
    resetErrors();
    const std::string tokens = preprocess(c.source);
    if (c.tokens) {
      EXPECT_EQ(tokens.substr(0, std::string(c.tokens).size()), c.tokens) << c.source;
    }
    EXPECT_EQ(tokens.substr(tokens.size() - 1), "z") << c.source;
    ASSERT_FALSE(messages().empty()) << c.source;
    EXPECT_EQ(messages()[0], c.firstError) << c.source;
  }
}

TEST_F(PreprocessorTest, IncludesAreFoundBesideTheIncluder) {
  write("scripts/a/main.def", "main #include \"b.def\" after #include \"sub/c.def\" end");
  write("scripts/a/b.def", "inB #define FROM_B 2 #include \"d.def\"");
  write("scripts/a/d.def", "inD");
  write("sub/c.def", "inC FROM_B");
  Preprocessor pp(context, "scripts/a/main.def");
  EXPECT_EQ(spell(pp), "main inB inD after inC 2 end");
  ASSERT_EQ(context->strings.length(), 3);
  EXPECT_STREQ(*context->strings[0], "scripts/a/b.def");
  EXPECT_STREQ(*context->strings[1], "scripts/a/d.def");
  EXPECT_STREQ(*context->strings[2], "sub/c.def");

  pp.restart();  // a second pass reuses the included scanners
  EXPECT_EQ(spell(pp), "main inB inD after inC 2 end");
  EXPECT_EQ(context->strings.length(), 3);

  write("scripts/self.def", "x #include \"self.def\"");
  Preprocessor self(context, "scripts/self.def");
  EXPECT_EQ(spell(self), std::string(2 * Preprocessor::kMaxIncludeDepth + 1, 'x').replace(1, std::string::npos, [] {
              std::string s;
              for (int i = 0; i < Preprocessor::kMaxIncludeDepth; ++i) s += " x";
              return s;
            }()));
  EXPECT_EQ(messages(), std::vector<std::string>{"includes nested too deeply at \"self.def\"."});
}

TEST_F(PreprocessorTest, BuildFileName) {
  const struct {
    const char* base;
    const char* name;
    const char* path;
  } cases[] = {{"scripts/a/main.def", "b.def", "scripts/a/b.def"},
               {"scripts\\a\\main.def", "b.def", "scripts\\a\\b.def"},
               {"scripts/a/main.def", "sub/c.def", "sub/c.def"},
               {"scripts/a/main.def", "sub\\c.def", "sub\\c.def"},
               {"main.def", "b.def", "b.def"}};
  for (const auto& c : cases) EXPECT_STREQ(*Preprocessor::buildFileName(c.base, c.name), c.path) << c.base;
}

TEST_F(PreprocessorTest, MacroTags) {
  Macro m;
  m.name = "max";
  EXPECT_STREQ(*m.getNameTag(), "max/0()");
  m.params.add("a");
  m.params.add("b");
  EXPECT_STREQ(*m.getNameTag(), "max/2( a, b )");
}

using PreprocessorDeathTest = PreprocessorTest;

TEST_F(PreprocessorDeathTest, ErrorsNameTheSourceTheTokenAndTheExpansions) {
  write("levels/x/misc.ini", "a = 1\nb");
  struct Case {
    const char* source;
    int tokensBefore;
    bool withToken;
    const char* message;
  };
  const Case cases[] = {
      {"levels/x/misc.ini", 4, true,
       "Preprocessor error:\nlevels/x/misc.ini\\(2\\): oops\ntoken:\nlevels/x/misc.ini\\(2,0\\)\\."},
      {"levels/x/misc.ini", 1, false, "Preprocessor error:\nlevels/x/misc.ini\\(1\\): oops"},
      {"?#macro m(a) { a a } m(7)", 1, true,
       "Preprocessor error:\n.*\\(1\\): oops\nwhile expanding macro: \n     -   TODO\ntoken:\n.*\\(1,22\\)\\."},
      {"?#macro m(a) { a a } m(7)", 1, false, "Preprocessor error:\n.*\\(1\\): oops\nwhile expanding macro: \n     -   TODO"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          consoleToStderr();
          Preprocessor pp(context, c.source);
          Token t{};
          for (int i = 0; i < c.tokensBefore; ++i) t.token = pp.getToken(t.value, t.loc);
          pp.error("oops", c.withToken ? &t : nullptr);
        },
        testing::ExitedWithCode(1), c.message)
        << c.source;
  }
}

}  // namespace
