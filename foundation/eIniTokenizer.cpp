#include "foundation/eIniTokenizer.h"

#include "foundation/errors.h"

namespace {
constinit eIniTokenizer::Hooks installed{};
}

void eIniTokenizer::setHooks(const Hooks& h) { installed = h; }
const eIniTokenizer::Hooks& eIniTokenizer::hooks() { return installed; }

eIniTokenizer* eIniTokenizer::open(const char* path) {
  if (!installed.open) errorf("'%s': no reader for settings files is installed.", path);
  return installed.open(path);
}
