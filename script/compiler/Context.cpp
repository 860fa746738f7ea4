#include "script/compiler/Context.h"

#include <cstring>

#include "engine/scene/eNode.h"
#include "script/compiler/Scanner.h"
#include "script/compiler/grammar.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Gadget.h"

ExtType Context::_StdExtTypesStorage[T_REF];
ExtType* Context::_StdExtTypesRemap[T_REF];
ExtType* Context::_NullExtType;
// Only freeStaticData empties the registry: the program's end leaves it (and
// the types it holds) as it is.
eArray<ExtType*>& Context::_OtherExtTypes = *new eArray<ExtType*>;
int Context::_RecursionDepth;

Context::Context() {
  initStdExtTypes();
  initSymbolTable();
}

Context::~Context() = default;

void Context::initSymbolTable() {
  for (int t = T_VOID; t <= T_QUATF; ++t) keywordTable.put(copyText(_TypeDescription[t]), TK_TYPENAME)->type = t;
  returnSymbol = keywordTable.put(copyText("return"), TK_ARETURN);
  for (const Keyword* k = _Keywords; k->name; ++k) keywordTable.put(copyText(k->name), k->token);
}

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
  for (ExtType* t : _OtherExtTypes)
    if (std::strcmp(*t->_name, name) == 0) {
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

void Context::resolveStdExtType(ExtType* type) {
  if (!type->_features) type->_features = extractFeatures(type->_classType);
}
