#include "script/runtime/ExtType.h"

#include <iostream>

#include "engine/scene/eNode.h"
#include "foundation/natives/Gadget.h"

constinit eArray<ExtType*> _OtherExtTypes;

ExtType::~ExtType() { delete _features; }

eString ExtType::toString() const {
  if (_type == T_REF && _script) return "actor " + _name;
  if (_type == T_REF && _classType) {
    const char* kind = _classType->isSpecializationOf(&Gadget::_TypeInfo)  ? "c++ gadget "
                       : _classType->isSpecializationOf(&eNode::_TypeInfo) ? "c++ node "
                                                                           : "c++ class ";
    return kind + eString(_classType->getName());
  }
  return _TypeDescription[_type];
}

void ExtType::print() const { std::cout << "(" << _TypeDescription[_type] << ")" << std::flush; }
