// Context: declarations of fields, gadgets, node and actor references, model
// nodes, message handlers and property values.
#include <cstring>

#include "engine/scene/eNode.h"
#include "script/compiler/Compiler.h"
#include "script/compiler/Context.h"
#include "script/compiler/Node.h"
#include "script/compiler/Parser.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/Script.h"
#include "script/runtime/When.h"

namespace {

constexpr unsigned int literalMask(std::initializer_list<Type> types) {
  unsigned int m = 0;
  for (Type t : types) m |= 1u << t;
  return m;
}

const char* kindName(FeatureKind kind) { return _FeatureDesciption[kind]; }

}  // namespace

// ---- Fields, gadgets, nodes ----

void Context::addField(const char* name, ExtType* type, unsigned short modifiers) {
  script->addField(name, type, modifiers, static_cast<u16>(currentState->index));
  const int field = script->fields.length() - 1;
  // A string field starts as the empty text, not as string 0.
  if (type && type->_type == T_STR) script->initialCells[script->fields[field].firstCell()] = script->addString("");
  addEtInstance(FK_FIELD, type, name, field);
}

InstanceInfo* Context::addGadget(const eTypeInfo* cls, const char* name) {
  const int index = nextGadgetIndex++;
  InstanceInfo* info = addTiInstance(FK_GADGET, cls, name, index);
  currentState->gadgetDecls.add(GadgetDesc(eString(name), cls, index));
  return info;
}

void Context::addNormalNode(Node* decl) {
  Node* name = decl->B;
  const eTypeInfo* cls = &Actor::_TypeInfo;
  Script* of = nullptr;
  eRef<Script> compiled;
  if (!decl->A) {
    ExtType* imported = !decl->D->next ? findImportedType(decl->D->name) : nullptr;
    if (imported && imported->_script) {
      of = imported->_script;
    } else {
      compiled = factoryScript(*(expandQualifiedName(decl->D, sourceName) + ".def"));
      of = compiled;
    }
  } else {
    cls = lookupClassType(decl->A->name, decl, &eNode::_TypeInfo);
    if (!cls) return;
  }

  InstanceInfo* old = currentScope->findInstanceByName(name->name);
  if (old && old->kind != FK_NODE) {
    name->notify("Node name '%s' already used.", name->name);
    return;
  }
  if (old) {
    if (old->declaredHere)
      decl->notify("node/actor '%s' already declared.", name->name);
    else if (old->overriddenHere)
      decl->notify("node/actor '%s' already overridden.", name->name);
    else if (!(decl->modifiers & kModOverridden))
      decl->notify("overriding node/actor '%s' requires explicit <overridden> modifier.", name->name);
    const ExtType* was = old->type;
    if (was->_classType != cls || was->_script.get() != of) {
      if (of)
        decl->notify("Type of actor '%s' overridden from '%s' to 'actor %s'.", name->name, *was->toString(), *of->name);
      else if (was->_script)
        decl->notify("Type of actor '%s' overridden from '%s' to 'native %s'.", name->name, *was->toString(),
                     cls->getName());
      else
        decl->notify("Type of node '%s' overridden from 'native %s' to 'native %s'.", name->name,
                     was->_classType ? was->_classType->getName() : "", cls->getName());
    }
    script->nodePaths[old->index] = decl->C->value.s;
    old->overriddenHere = true;
    return;
  }
  if (decl->modifiers & kModOverridden)
    decl->notify("node/actor '%s' has <overridden> modifier, but not found in super context.", name->name);
  const int index = nextNodeIndex++;
  addCiInstance(FK_NODE, cls, of, name->name, index);
  NodeDesc* d = new NodeDesc(eString(name->name), cls, index, of);
  d->flag = currentScope->state != nullptr;
  currentState->nodeDecls.add(d);
  script->nodePaths.add(eString(decl->C->value.s));
}

void Context::addModelNode(Node* decl) {
  const eString name(decl->B->name);
  if (script->findModelNodeRef(name) >= 0) {
    decl->B->notify("model_node '%s' already declared.", *name);
    return;
  }
  script->modelNodeRefs.add({name, eString(decl->C->value.s)});
}

bool Context::addWhen(When* w, Node* decl) {
  eRef<When> keep = w;
  for (eRef<When>& old : currentState->whens) {
    if (!old->equals(w)) continue;
    if (!old->block || (old->block->modifiers & kModMetaNew)) {
      decl->notify("when '%s.%s' already defined.", decl->A->name, decl->B->name);
      return false;
    }
    old = w;
    return true;
  }
  currentState->whens.add(w);
  return true;
}

// ---- Properties ----

void Context::createProp(Node* prop, InstanceInfo* gadget) {
  Node* name = prop->B;
  Feature* f = gadget->findProp(nullptr, name);
  if (!f) {
    name->notify("unknown prop '%s.%s'.", *gadget->name, name->name);
    gadget->searchNameAndDumpProp(nullptr);
    return;
  }
  Property* p = factoryProp(f, gadget->type->_features, *gadget->name, name, prop->C);
  if (!p) return;
  p->setGadgetIdx(gadget->index);
  if (currentState->addPropAndRetDup(p)) name->notify("prop '%s.%s' already defined.", *gadget->name, name->name);
}

void Context::createProp(Node* prop, Node* owner) {
  Node* name = prop->B;
  if (std::strcmp(owner->name, "misc") == 0) {
    Feature* row = findMiscProp(name->name);
    if (!row) {
      name->notify("unknown prop '%s.%s'.", "misc", name->name);
      return;
    }
    Property* p = factoryProp(row, nullptr, "misc", name, prop->C);
    if (!p) return;
    p->setGadgetIdx(Script::kMiscGadget);
    if (currentState->addPropAndRetDup(p)) name->notify("prop '%s.%s' already defined.", "misc", name->name);
    return;
  }
  // Light mode declares no gadgets: their properties are not looked at.
  if (_IsLightParse) return;
  bool matched = false;
  for (int i = scopes.length() - 1; i >= 0; --i)
    for (InstanceInfo* info : scopes[i]->instances)
      if (info->kind == FK_GADGET && info->findProp(owner, name)) {
        matched = true;
        createProp(prop, info);
      }
  if (matched) return;
  name->notify("unknown prop '%s.%s'.", owner->name, name->name);
  for (int i = scopes.length() - 1; i >= 0; --i)
    for (InstanceInfo* info : scopes[i]->instances)
      if (info->kind == FK_GADGET) info->searchNameAndDumpProp(owner);
}

Property* Context::factoryProp(Feature* f, ClassInfo* owner, const char* ownerName, Node* name, Node* value) {
  const int key = script->addString(eString(name->name));
  const int delivery = static_cast<int>(f->data);
  Property* p = nullptr;
  switch (f->type) {
    case T_BOOL:
      p = createPropFromLiteralConstOrField(PT_BOOL, T_BOOL, literalMask({T_ERROR, T_BOOL, T_BYTE, T_SHORT, T_INT}), key,
                                            ownerName, name, value, owner, delivery);
      break;
    case T_INT:
      p = createPropFromLiteralConstOrField(PT_INT, T_INT, literalMask({T_ERROR, T_BYTE, T_SHORT, T_INT}), key,
                                            ownerName, name, value, owner, delivery);
      break;
    case T_FLOAT:
      p = createPropFromLiteralConstOrField(PT_FLOAT, T_FLOAT,
                                            literalMask({T_ERROR, T_BYTE, T_SHORT, T_INT, T_FLOAT}), key, ownerName,
                                            name, value, owner, delivery);
      break;
    case T_STR:
      if (value->kind == Node::IDENTIFIER) {
        const int field = findFieldUpwords(value->name);
        if (field < 0) {
          value->notify("field '%s' not found.", value->name);
          return nullptr;
        }
        p = makeFieldProp(PT_STRING, T_STR, "str", key, name, value, field, delivery);
      } else if (value->kind == Node::LITERAL && value->type->_type == T_STR) {
        p = new Property(static_cast<short>(key));
        p->setStringValue(script->addString(eString(value->value.s)));
      } else {
        value->notify("prop '%s.%s' requires -string- value.", ownerName, name->name);
      }
      break;
    case T_GADGET:
      p = makeIndexProp(PT_GADGET, FK_GADGET, "gadget", key, ownerName, name, value, f->typeInfo);
      break;
    case T_NODE:
      p = makeIndexProp(PT_NODE, FK_NODE, "node", key, ownerName, name, value, f->typeInfo);
      break;
    default:
      return nullptr;
  }
  if (p) p->fieldOffset = delivery;
  return p;
}

Property* Context::makeFieldProp(PropertyType pt, Type t, const char* typeText, int key, Node* name, Node* value,
                                 int field, int delivery) {
  const FieldDesc& fd = script->fields[field];
  if (fd.basicType() != t) {
    value->notify("%s property '%s' requires -%s- field (got '%s').", typeText, name->name, typeText,
                  _TypeDescription[fd.basicType()]);
    return nullptr;
  }
  if (delivery == kPropUndelivered) {
    value->notify("field '%s' used with pollProp '%s' (please update code to autoProp).", value->name, name->name);
    return nullptr;
  }
  Property* p = new Property(static_cast<short>(key));
  p->setField(pt, fd.firstCell());
  return p;
}

Property* Context::makeIndexProp(PropertyType pt, FeatureKind kind, const char* word, int key, const char* ownerName,
                                 Node* name, Node* value, const eTypeInfo* required) {
  if (value->kind != Node::IDENTIFIER) {
    value->notify("prop '%s.%s' requires -%s- value.", ownerName, name->name, word);
    return nullptr;
  }
  const InstanceInfo* info = findGadgetUpwords(value);
  if (!info) {
    value->notify("%s '%s' not found.", word, value->name);
    return nullptr;
  }
  if (info->kind != kind) {
    value->notify("'%s' is not a %s (got '%s').", value->name, word, kindName(info->kind));
    return nullptr;
  }
  const eTypeInfo* cls = info->type->_classType;
  if (required && (!cls || !cls->isSpecializationOf(required))) {
    value->notify("%s '%s' found, but is not of type '%s' (got '%s').", word, value->name, required->getName(),
                  cls ? cls->getName() : *info->type->toString());
    return nullptr;
  }
  Property* p = new Property(static_cast<short>(key));
  if (pt == PT_GADGET)
    p->setGadgetValue(info->index);
  else
    p->setNodeValue(info->index);
  return p;
}

Property* Context::createPropFromLiteralConstOrField(PropertyType pt, Type t, unsigned int literalTypes, int keyIndex,
                                                     const char* ownerName, Node* name, Node* value, ClassInfo* owner,
                                                     int delivery) {
  const char* typeText = _TypeDescription[t];
  if (value->kind == Node::IDENTIFIER) {
    if (!owner) {
      value->notify("'%s.%s': misc prop must be initialized with literal.", ownerName, name->name);
      return nullptr;
    }
    Feature* constant = t == T_BOOL ? nullptr : owner->findConst(value->name);
    const int field = findFieldUpwords(value->name);
    if (constant && field >= 0) {
      value->notify("symbol '%s' is ambiguous.", value->name);
      return nullptr;
    }
    if (constant) {
      if (constant->type != t) {
        value->notify("%s property '%s' requires -%s- const (got '%s').", typeText, name->name, typeText,
                      _TypeDescription[constant->type]);
        return nullptr;
      }
      Property* p = new Property(static_cast<short>(keyIndex));
      if (t == T_FLOAT)
        p->setFloatValue(constant->floatValue());
      else
        p->setIntValue(static_cast<int>(constant->data));
      return p;
    }
    if (field >= 0) return makeFieldProp(pt, t, typeText, keyIndex, name, value, field, delivery);
    if (t == T_BOOL)
      value->notify("field '%s' not found.", value->name);
    else
      value->notify("field/const '%s' not found.", value->name);
    return nullptr;
  }
  const Type literal = value->kind == Node::LITERAL ? value->type->_type : T_VOID;
  const bool fits = value->kind == Node::LITERAL && (literalTypes & (1u << literal)) &&
                    (t != T_BOOL || value->value.i == 0 || value->value.i == 1);
  if (!fits) {
    const char* want = t == T_FLOAT ? "float- or -int" : typeText;
    value->notify("prop '%s.%s' requires -%s- value.", ownerName, name->name, want);
    return nullptr;
  }
  Property* p = new Property(static_cast<short>(keyIndex));
  if (t == T_FLOAT)
    p->setFloatValue(literal == T_FLOAT ? value->value.f : static_cast<float>(value->value.i));
  else if (t == T_INT)
    p->setIntValue(value->value.i);
  else
    p->setBoolValue(value->value.i != 0);
  return p;
}
