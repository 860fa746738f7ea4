#include "foundation/eIniTokenizer.h"

#include "foundation/errors.h"

namespace {
constinit eIniTokenizer::Hooks hooks{};
}

void eIniTokenizer::setHooks(const Hooks& h) { hooks = h; }

eIniTokenizer* eIniTokenizer::open(const char* path) {
  if (!hooks.open) errorf("'%s': no reader for settings files is installed.", path);
  return hooks.open(path);
}
