// The compiler front end under test: a fresh Context made current, errors
// collected without printing and read back as a list, the disc of
// ConfigDiscTest for sources that include files.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/tests/configDisc.h"
#include "script/compiler/Context.h"
#include "script/compiler/Node.h"
#include "script/compiler/Parser.h"
#include "script/compiler/Preprocessor.h"
#include "script/compiler/Scanner.h"
#include "script/compiler/errmgr.h"

struct FrontEndTest : ConfigDiscTest {
  Context* context = nullptr;

  void SetUp() override {
    ConfigDiscTest::SetUp();
    context = new Context;
    scannerSetContext(context);
    Node::_IsNotifySilent = true;
    resetErrors();
  }
  void TearDown() override {
    delete _Root;
    _Root = nullptr;
    delete _ClassRoot;
    _ClassRoot = nullptr;
    scannerCloseFile();
    scannerSetContext(nullptr);
    delete context;
    Node::_IsNotifySilent = false;
    _EditPlus2 = 0;
    resetErrors();
    ConfigDiscTest::TearDown();
  }

  static void resetErrors() {
    ErrorManager& m = errorManager();
    m.numErrors = 0;
    m.message = "";
    m.lastFileName = nullptr;
  }
  // The collected messages, in order.
  static std::vector<std::string> errors() {
    std::vector<std::string> list;
    std::string all = *errorManager().message;
    if (all.empty()) return list;
    for (size_t from = 0;;) {
      const size_t end = all.find("\nmedia/", from);
      list.push_back(all.substr(from, end == std::string::npos ? std::string::npos : end - from));
      if (end == std::string::npos) return list;
      from = end + 1;
    }
  }

  // Every token of the tokenizer, spelled by getContent and joined by " ".
  static std::string spell(Tokenizer& tokens) {
    std::string text;
    YYSTYPE value;
    yyltype loc;
    while (int t = tokens.getToken(value, loc)) {
      Token token{value, loc, t};
      if (!text.empty()) text += " ";
      text += *token.getContent();
    }
    return text;
  }

  // What a parse of inline source dumps: the tree of _Root.
  static std::string dumpOf(Node* tree) {
    testing::internal::CaptureStdout();
    if (tree) tree->dump(0);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
  }
  std::string parse(const std::string& source) {
    delete _Root;
    _Root = nullptr;
    inline_ = "?" + source;
    parserRun(inline_.c_str());
    return dumpOf(_Root);
  }

  std::string inline_;  // the source of the last parse stays alive with its tree
};
