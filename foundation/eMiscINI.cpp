#include "foundation/eMiscINI.h"

#include <cstring>
#include <iostream>

#include "foundation/console.h"
#include "foundation/eIniTokenizer.h"
#include "foundation/errors.h"

eMiscINI theMiscINI;

void eMiscINI::load(eString level) {
  free();
  eIniTokenizer* tokens = eIniTokenizer::open("levels/" + level + "/misc.ini");
  read(*tokens);
  delete tokens;
}

void eMiscINI::read(eIniTokenizer& tokens) {
  while (int kind = tokens.getToken()) {
    if (kind != eIniTokenizer::IDENTIFIER) tokens.error("identifier expected.");
    const eString key = tokens.getText();
    if (tokens.getToken() != '=') tokens.error("= expected.");
    tokens.getToken();  // any token, the end too
    entries.add({key, tokens.getText(), false});
  }
}

eMiscINI::Entry* eMiscINI::find(const char* key) {
  for (Entry& e : entries)
    if (std::strcmp(*e.key, key) == 0) {
      e.used = true;
      return &e;
    }
  return nullptr;
}

const char* eMiscINI::getProp(const eString& key, const char* def) {
  const Entry* e = find(*key);
  return e ? *e->value : def;
}

bool eMiscINI::getBoolProp(const char* key, bool def) {
  const Entry* e = find(key);
  if (!e) return def;
  if (e->value == "0" || e->value == "false") return false;
  if (e->value == "1" || e->value == "true") return true;
  errorf("Bad <bool> value '%s' in misc.ini for key '%s'.", *e->value, key);
}

void eMiscINI::check() {
  for (const Entry& e : entries)
    if (!e.used) std::cout << "WARNING: unreferenced key <" << e.key << "> = <" << e.value << "> in misc.ini." << eendl;
}
