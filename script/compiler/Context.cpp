// Context: construction, the shared type registry and the resolution of type
// names. The states, scopes and lookups are in ContextStates.cpp, the
// declarations in Declarations.cpp.
#include "script/compiler/Context.h"

#include <cstring>

#include "engine/scene/eNode.h"
#include "foundation/eFS.h"
#include "script/compiler/Compiler.h"
#include "script/compiler/Node.h"
#include "script/compiler/Scanner.h"
#include "script/compiler/Semantic.h"
#include "script/compiler/grammar.h"
#include "script/runtime/Actor.h"
#include "foundation/natives/Gadget.h"
#include "script/runtime/StaticPool.h"

ExtType Context::_StdExtTypesStorage[T_REF];
ExtType* Context::_StdExtTypesRemap[T_REF];
ExtType* Context::_NullExtType;
// The interpreter reads the same registry by index (cast, new).
eArray<ExtType*>& Context::_OtherExtTypes = ::_OtherExtTypes;
int Context::_RecursionDepth;
bool _IsLightParse = false;

Context::Context() {
  initStdExtTypes();
  initSymbolTable();
}

// The scopes' records point into the symbol tables' names only through
// copies; the tree (which does) is gone before the Context.
Context::~Context() = default;

void Context::initSymbolTable() {
  for (int t = T_VOID; t <= T_QUATF; ++t) keywordTable.put(copyText(_TypeDescription[t]), TK_TYPENAME)->type = t;
  returnSymbol = keywordTable.put(copyText("return"), TK_ARETURN);
  for (const Keyword* k = _Keywords; k->name; ++k) keywordTable.put(copyText(k->name), k->token);
}

// ---- The registry ----

void Context::initStdExtTypes() {
  if (_NullExtType) return;
  for (int n = 0; n < T_REF; ++n) {
    ExtType& t = _StdExtTypesStorage[n];
    t._type = static_cast<Type>(n);
    t._name = _TypeDescription[n];
    _StdExtTypesRemap[n] = &t;
  }
  _StdExtTypesRemap[T_NODE] = lookupRefType(nullptr, "eNode", &eNode::_TypeInfo);
  _StdExtTypesRemap[T_GADGET] = lookupRefType(nullptr, "Gadget", &Gadget::_TypeInfo);
  _StdExtTypesRemap[T_ACTOR] = lookupRefType(nullptr, "Actor", &Actor::_TypeInfo);
  _StdExtTypesRemap[T_OBJECT] = lookupRefType(nullptr, "eRefCounter", &eRefCounter::_TypeInfo);
  for (Type t : {T_NODE, T_GADGET, T_ACTOR, T_OBJECT}) resolveStdExtType(_StdExtTypesRemap[t]);

  ExtType* null = new ExtType;
  null->_type = T_REF;
  null->_name = "<null>";
  null->_classType = &eObject::_TypeInfo;
  null->_features = new FeatureList(&eObject::_TypeInfo);
  _NullExtType = null;
}

ExtType* Context::lookupRefType(const yyltype* where, const char* name, const eTypeInfo* cls) {
  if (ExtType* t = findExtType(name)) {
    t->_recursionDepth = _RecursionDepth;
    return t;
  }
  ExtType* t = new ExtType;
  t->_type = T_REF;
  t->_name = name;
  t->_classType = cls;
  if (where) t->_location = *where;
  t->_recursionDepth = _RecursionDepth;
  _OtherExtTypes.add(t);
  return t;
}

ExtType* Context::findExtType(const char* name) {
  for (ExtType* t : _OtherExtTypes)
    if (std::strcmp(*t->_name, name) == 0) return t;
  return nullptr;
}

ExtType* Context::findExtType(const eTypeInfo* cls, Script* s) {
  for (ExtType* t : _OtherExtTypes)
    if (t->_script.get() == s && t->_classType == cls) return t;
  return nullptr;
}

int Context::findExtTypeIdx(ExtType* type) { return _OtherExtTypes.find(type); }

ExtType* Context::convertClassInfoToExtType(ClassInfo* features, Script* s) {
  const eString name = s ? standardizeUnixFilePathAndRemoveExt(s->sourceName) : eString(features->cls->getName());
  ExtType* t = lookupRefType(nullptr, *name, features->cls);
  if (t->_features) {
    delete features;
    return t;
  }
  t->_classType = features->cls;
  t->_features = features;
  t->_name = name;
  t->_script = s;
  return t;
}

void Context::resolveStdExtType(ExtType* type) {
  if (!type->_features) type->_features = extractFeatures(type->_classType);
}

void Context::resolveDependent(ExtType* type) {
  if (type->_type != T_REF || type->isResolved()) return;
  if (type->_classType) {
    resolveStdExtType(type);
    return;
  }
  if (!type->_script) type->_script = factoryScript(*(type->_name + ".def"));
  type->_classType = &Actor::_TypeInfo;
  if (!type->_features) type->_features = extractScriptFeatures(type->_script);
}

void Context::resolveDependencies() {
  // The count is read again on every step: a nested compilation appends.
  for (int i = 0; i < _OtherExtTypes.length(); ++i) {
    ExtType* t = _OtherExtTypes[i];
    if (t->isResolved() || t->_recursionDepth < _RecursionDepth || t->_features) continue;
    resolveDependent(t);
  }
}

void Context::freeStaticData() {
  dropCachedScripts();
  for (ExtType* t : _OtherExtTypes) delete t;
  _OtherExtTypes.empty();
  delete _NullExtType;
  _NullExtType = nullptr;
  theStaticPool.unlinkExtTypes();
  for (ExtType*& t : _StdExtTypesRemap) t = nullptr;
}

eString Context::standardizeUnixFilePath(const eString& path) {
  eString s = eFS::standardizeFilePath(path, eFS::LOWER_CASE);
  s.replace('\\', '/');
  return s;
}

eString Context::standardizeUnixFilePathAndRemoveExt(const eString& path) {
  const eString s = standardizeUnixFilePath(path);
  return s.left(s.length() > 4 ? s.length() - 4 : 0);
}

// ---- Type names ----

ExtType* Context::findNativeOrImportedType(const char* name) {
  if (const eTypeInfo* cls = eTypeInfo::getTypeInfoByName(name)) return lookupRefType(nullptr, name, cls);
  return findImportedType(name);
}

void Context::resolveType(Node* target, Node* name) {
  if (!name) return;
  if (ExtType* t = findNativeOrImportedType(name->name))
    target->setExtType(t);
  else
    target->notify("Type '%s' not found - must be native, imported, this class or one of its superclasses.",
                   name->name);
}

ExtType* Context::findImportedType(const char* name) {
  for (const ImportEntry& e : importList)
    if (e.className == name) return e.type;
  return nullptr;
}

void Context::importType(Node* path) {
  const Node* lastName = last(path);
  const yyltype at{0, path->line, path->column, path->line, path->column, path->file, nullptr};
  ExtType* t = lookupRefType(&at, lastName->name, nullptr);
  importList.add({eString(lastName->name), t});
}

void Context::addScriptAndSuperBasesToImportList(Script* s) {
  for (Script* base = s; base; base = base->parent) {
    ExtType* t = lookupRefType(nullptr, *standardizeUnixFilePathAndRemoveExt(base->sourceName), nullptr);
    if (!t->_script) t->_script = base;
    importList.add({base->name, t});
  }
}

const eTypeInfo* Context::lookupClassType(const char* name, Node* where, const eTypeInfo* base) {
  const eTypeInfo* cls = eTypeInfo::getTypeInfoByName(name);
  if (!cls) {
    where->notify("Class '%s' is not registered.", name);
    return nullptr;
  }
  if (!cls->isSpecializationOf(base)) where->notify("Class '%s' not derived from '%s'.", name, base->getName());
  return cls;
}

void Context::notifyInstatiateErrorIfAbstract(Node* where, const eTypeInfo* cls) {
  if (!cls->newObject || (cls->getFlags() & eTypeInfo::kAbstract))
    where->notify("unable to instantiate abstract native class '%s'.", cls->getName());
}

// ---- The static pool's node types ----

ExtType* Context::poolNodeType(const StaticNodeDesc& slot) {
  if (slot.cls != &Actor::_TypeInfo) return lookupRefType(nullptr, slot.cls->getName(), slot.cls);
  // An actor script's type is named by its path without ".def", as the
  // script's own type is: both are one type, compiled from that file.
  eString path = standardizeUnixFilePath(eString(slot.scriptPath ? slot.scriptPath : ""));
  if (path.length() > 4 && path.right(4) == ".def") path = path.left(path.length() - 4);
  return lookupRefType(nullptr, *path, nullptr);
}
