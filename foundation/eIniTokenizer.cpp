#include "foundation/eIniTokenizer.h"

namespace {
constinit eIniTokenizerLink installedIniLink{};
}

const eIniTokenizerLink& iniTokenizerLink() { return installedIniLink; }
void setIniTokenizerLink(const eIniTokenizerLink& link) { installedIniLink = link; }

eIniTokenizer* eIniTokenizer::open(const char* path) { return installedIniLink.open(path); }
