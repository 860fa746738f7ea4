#include "script/runtime/ExtType.h"

#include <iostream>

#include "foundation/natives/Gadget.h"

constinit eArray<ExtType*> _OtherExtTypes;

ExtType::~ExtType() { delete _features; }

eString ExtType::toString() const {
  if (_type == T_REF && _script) return "actor " + _name;
  if (_type == T_REF && _classType) {
    // The class of a node is known by name only: the scene graph lives in a
    // package of its own.
    const char* kind = _classType->isSpecializationOf(&Gadget::_TypeInfo)                     ? "c++ gadget "
                       : _classType->isSpecializationOf(eTypeInfo::getTypeInfoByName("eNode")) ? "c++ node "
                                                                                               : "c++ class ";
    return kind + eString(_classType->getName());
  }
  return _TypeDescription[_type];
}

void ExtType::print() const { std::cout << "(" << _TypeDescription[_type] << ")" << std::flush; }
