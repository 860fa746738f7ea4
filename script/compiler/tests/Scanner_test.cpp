#include "script/compiler/Scanner.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "script/compiler/SymbolTable.h"
#include "script/compiler/tests/frontEndKit.h"

namespace {

using ScannerTest = FrontEndTest;

// "<token> <content>" of every token of the inline source.
std::vector<std::string> scan(const std::string& source) {
  const std::string name = "?" + source;
  Scanner scanner(scannerGetContext(), name.c_str());
  std::vector<std::string> tokens;
  YYSTYPE value;
  yyltype loc;
  while (int t = scanner.getToken(value, loc)) tokens.push_back(std::to_string(t) + " " + *Token{value, loc, t}.getContent());
  return tokens;
}

TEST_F(ScannerTest, TokensAndValues) {
  struct Case {
    std::string source;
    std::vector<std::string> tokens;
    std::vector<std::string> errors;
  };
  const std::string longNumber(300, '7');
  const Case cases[] = {
      {"a = 1; b = 2\nc", {"323 a", "61 =", "321 1", "323 c"}, {}},
      {"1e-3", {"320 1.000000", "45 -", "321 3"}, {}},
      {"1e5s", {"320 100000.000000", "323 s"}, {}},
      {"5. .5 .x", {"320 5.000000", "320 0.500000", "46 .", "323 x"}, {}},
      {"2s 1.5s 1m 3F 007 4294967295", {"321 60", "320 45.000000", "321 1800", "321 3", "321 7", "321 -1"}, {}},
      {"2x 3sy", {"321 2", "321 90"}, {"media/?2x 3sy(1,1):  bad suffix 'x'.", "media/?2x 3sy(1,5):  bad suffix 'y'."}},
      {"4294967296 71582789m", {"321 0", "321 1320"},
       {"media/?4294967296 71582789m(1,0):  int literal '4294967296' does not fit in 32 bits.",
        "media/?4294967296 71582789m(1,11):  int literal '71582789' does not fit in 32 bits."}},
      {longNumber, {"321 -812156815"},
       {"media/?" + longNumber + "(1,0):  number too long: more than 256 characters."}},
      {"void int vec3f return gadget", {"290 void", "324 int", "324 vec3f", "273 areturn", "264 gadget"}, {}},
      {"@x_1 _a b@2 ref list", {"323 @x_1", "323 _a", "323 b@2", "323 ref", "323 list"}, {}},
      {"x $ y = 1", {"323 x"}, {}},
      {"/* a\n b */ x // y\n z /* open", {"323 x", "323 z"}, {}},
      {"\xc3\xa9t\xc3\xa9", {"195 \xc3", "169 \xa9", "323 t", "195 \xc3", "169 \xa9"}, {}},
      {"\"open", {"322 open"}, {"media/?\"open(1,0):  end-of-file while parsing string literal."}},
      {"\"a\\n;b\"", {"322 a\\n;b"}, {}},
      {"\"line\nx", {"322 line", "323 x"}, {"media/?\"line\nx(1,0):  end-of-line while parsing string literal."}},
      {"< << <= > >> >>> >= ! != & && | || = == + ++ - -- <<=",
       {"283 <", "276 <<", "281 <=", "284 >", "277 >>", "278 >>>", "282 >=", "33 !", "280 !=", "38 &", "274 &&",
        "124 |", "275 ||", "61 =", "279 ==", "43 +", "317 ++", "45 -", "316 --", "276 <<", "61 ="},
       {}},
  };
  for (const Case& c : cases) {
    resetErrors();
    EXPECT_EQ(scan(c.source), c.tokens) << c.source;
    EXPECT_EQ(errors(), c.errors) << c.source;
  }
  EXPECT_EQ(longNumber.size(), 300u);
}

TEST_F(ScannerTest, LocationsCountLinesAndColumns) {
  const char* source = "?ab\n\t cd /* x\ny */ \"s\" 12.5f\n\n  $";
  Scanner scanner(context, source);
  struct Expected {
    int token, line, column, lastColumn;
    const char* text;
  };
  const Expected expected[] = {
      {323, 1, 0, 2, "ab"}, {323, 2, 2, 4, "cd"}, {322, 3, 5, 8, "\"s\""}, {320, 3, 9, 14, "12.5f"}, {0, 5, 2, 3, "$"}};
  for (const Expected& e : expected) {
    YYSTYPE value;
    yyltype loc;
    EXPECT_EQ(scanner.getToken(value, loc), e.token) << e.text;
    EXPECT_EQ(loc.file, source);
    EXPECT_EQ(loc.timestamp, 0);
    EXPECT_EQ(loc.first_line, e.line) << e.text;
    EXPECT_EQ(loc.last_line, e.line) << e.text;
    EXPECT_EQ(loc.first_column, e.column) << e.text;
    EXPECT_EQ(loc.last_column, e.lastColumn) << e.text;
    EXPECT_EQ(std::string(loc.text, std::strlen(e.text)), e.text);
  }
  EXPECT_EQ(scanner.getLine(), 5);
  scanner.restart();
  YYSTYPE value;
  yyltype loc;
  EXPECT_EQ(scanner.getToken(value, loc), 323);
  EXPECT_STREQ(value.sym->name, "ab");
  EXPECT_EQ(loc.first_line, 1);
}

TEST_F(ScannerTest, NamesAndStringsGoToTheContextsTables) {
  Scanner scanner(context, "?actor A {} A \"A\"");
  EXPECT_STREQ(*scanner.getName(), "?actor A {} A \"A\"");
  YYSTYPE value[6];
  yyltype loc;
  int tokens[6];
  for (int i = 0; i < 6; ++i) tokens[i] = scanner.getToken(value[i], loc);
  EXPECT_EQ(tokens[0], 259);
  EXPECT_EQ(value[0].sym, context->keywordTable.get("actor"));
  EXPECT_EQ(tokens[1], 323);
  EXPECT_EQ(value[1].sym, value[4].sym);  // one record per name
  EXPECT_EQ(value[1].sym, context->keywordTable.get("A"));
  EXPECT_EQ(tokens[5], 322);
  EXPECT_STREQ(value[5].text, "A");
  EXPECT_EQ(context->stringTable.get("A")->name, value[5].text);
}

TEST_F(ScannerTest, ReturnScansAsTheTokenLastSet) {
  EXPECT_EQ(scan("return"), std::vector<std::string>{"273 areturn"});
  scannerSetReturnToken(272);
  EXPECT_EQ(scan("return"), std::vector<std::string>{"272 vreturn"});
  scannerSetReturnToken(273);
  EXPECT_EQ(scan("return"), std::vector<std::string>{"273 areturn"});
}

TEST_F(ScannerTest, FilesAreLoadedWholeAndMayBeEmpty) {
  write("scripts/a.def", "actor A");
  write("scripts/empty.def", "");
  Scanner file(context, "scripts/a.def");
  EXPECT_EQ(spell(file), "actor A");
  Scanner empty(context, "scripts/empty.def");
  EXPECT_EQ(spell(empty), "");

  std::ostringstream out;
  file.dumpInfo(out);
  const std::string rule = " // " + std::string(75, '-') + "\n";
  EXPECT_EQ(out.str(), rule + "Scanner: file: scripts/a.def(1).\n" + rule);
}

TEST(SymbolTable, HashesSignedCharsAndNewerNamesHideOlder) {
  const struct {
    const char* text;
    u32 hash;
  } hashes[] = {{"", 0}, {"a", 0x61}, {"ab", 0xC21}, {"return", 0xC84E4DD2}, {"\xe9t\xe9", 0x1EB77F}};
  for (const auto& h : hashes) EXPECT_EQ(strhash(h.text), h.hash) << h.text;

  SymbolTable table;
  EXPECT_EQ(table.get("x"), nullptr);
  Symbol* first = table.put(copyText("x"), 323);
  Symbol* other = table.put(copyText("y"), 323);
  EXPECT_EQ(table.get("x"), first);
  Symbol* second = table.put(copyText("x"), 290);
  EXPECT_EQ(table.get("x"), second);
  EXPECT_EQ(second->next, first);  // same bucket, newest first
  EXPECT_EQ(table.get("y"), other);
  table.empty();
  EXPECT_EQ(table.get("x"), nullptr);
}

TEST_F(ScannerTest, KeywordNamesByToken) {
  const struct {
    int token;
    const char* name;
  } cases[] = {{264, "gadget"}, {319, "function"}, {289, "null"}, {273, "areturn"}, {272, "vreturn"}, {323, nullptr}};
  for (const auto& c : cases) {
    const char* name = getKeywordNameByToken(c.token);
    if (c.name)
      EXPECT_STREQ(name, c.name) << c.token;
    else
      EXPECT_EQ(name, nullptr) << c.token;
  }
  int count = 0;
  while (_Keywords[count].name) ++count;
  EXPECT_EQ(count, 47);
}

}  // namespace
