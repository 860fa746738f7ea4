#include "script/runtime/listing/ActorListing.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <vector>

#include "foundation/console.h"
#include "foundation/eFS.h"
#include "foundation/errors.h"
#include "script/runtime/Actor.h"
#include "script/runtime/gadgets/Anim.h"

namespace {

// The text of one actor: "<mesh:15>|<prefix:-4> - <script>".
eString describe(Actor* a) {
  const eString script = eFS::standardizeFilePath(a->getSimplifiedScriptName(true), eFS::LOWER_CASE);
  eString mesh = getMeshOrModelName(a);
  if (mesh.length() > 15) mesh = mesh.right(15);
  eString prefix = getAnimPrefix(a);
  if (prefix == "Enm_Jet_Pak_") prefix = "jet_";
  return eString::printf("%15s|%-4s - %s", *mesh, *prefix, *script);
}

}  // namespace

eString getMeshOrModelName(Actor* a) {
  if (!a->script) return eString();
  const char* model = a->script->getMiscTextProp("model", nullptr);
  if (!model) model = a->script->getMiscTextProp("mesh", "");
  return eString(model);
}

eString getAnimPrefix(Actor* a) {
  if (a->gadgets.isEmpty() || !a->gadgets[0] || !a->gadgets[0]->instanceOf(&Anim::_TypeInfo)) return eString();
  return static_cast<Anim*>(a->gadgets[0].get())->prefix;
}

void finishDumpFrame() {}

void dumpTheActors() {
  const eString count = eString::printf("theActors.length() = %i", theActors.length());
  for (std::ostream* os : {&std::cout, &std::clog}) *os << kDumpSeparator << '\n' << count << '\n';

  std::vector<eString> texts;
  for (Actor* a : theActors) texts.push_back(describe(a));
  std::sort(texts.begin(), texts.end(), [](const eString& x, const eString& y) { return std::strcmp(*x, *y) < 0; });
  for (size_t i = 0; i < texts.size();) {
    size_t j = i + 1;
    while (j < texts.size() && texts[j] == texts[i]) ++j;
    const eString line = eString::printf("%3i x %s", static_cast<int>(j - i), *texts[i]);
    for (std::ostream* os : {&std::cout, &std::clog}) *os << line << '\n';
    i = j;
  }
  for (std::ostream* os : {&std::clog, &std::cout}) *os << kDumpSeparator << '\n';
  std::cout << std::flush;
  eLogf_Sync();
}
