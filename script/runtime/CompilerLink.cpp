#include "script/runtime/CompilerLink.h"

namespace {

constinit ScriptCompilerLink installedLink{};

}  // namespace

const ScriptCompilerLink& scriptCompilerLink() { return installedLink; }
void setScriptCompilerLink(const ScriptCompilerLink& link) { installedLink = link; }
