// The settings file reader's tokens (foundation/eIniTokenizer.h) from the
// script preprocessor: a Context and a Preprocessor over the file. A scanning
// or preprocessing error ends the read at once, fatally, with the errors
// listed as a compile lists them.
#include "foundation/eIniTokenizer.h"
#include "engine/scene/content/eProxy.h"
#include "script/compiler/ActorLoad.h"
#include "script/compiler/Context.h"
#include "script/compiler/Preprocessor.h"
#include "script/compiler/errmgr.h"
#include "script/compiler/grammar.h"

namespace {

class IniPreprocessor : public eIniTokenizer {
 public:
  explicit IniPreprocessor(const char* path) : path(path), master(errmgrGetMasterFileName()), tokens(&context, *this->path) {
    errmgrSetMasterFileName(path);
    errmgrBegin();
  }
  ~IniPreprocessor() override { errmgrSetMasterFileName(*master); }

  int getToken() override {
    last.token = tokens.getToken(last.value, last.loc);
    errmgrEnd("misc.ini");  // fatal when the token brought errors
    text = last.getSourceText();
    intValue = last.token == TK_INT_LITERAL ? last.value.i : 0;
    floatValue = last.token == TK_FLOAT_LITERAL ? last.value.f : 0;
    return last.token;
  }

  void error(const char* message) override { tokens.error(message, &last); }

 private:
  eString path;
  eString master;
  Context context;
  Preprocessor tokens;
  Token last{};
};

}  // namespace

eIniTokenizer* openIniPreprocessor(const char* path) { return new IniPreprocessor(path); }
