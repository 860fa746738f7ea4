// The controller base and the registry of every controller class of this file
// family, registered here in a fixed order.
#include "engine/anim/eCtrl.h"

#include <ostream>

#include "engine/anim/eAnimate.h"
#include "engine/anim/eLeafCtrl.h"
#include "engine/anim/eMultiCtrl.h"
#include "engine/anim/eSRPCombineCtrl.h"

int eCtrlBase::_InstanceCount = 0;

std::ostream& eCtrl_indent(std::ostream& os, int indent) {
  for (int i = 0; i < indent; ++i) os << ' ';
  return os;
}

void eCtrlBase::dump(std::ostream& os, int indent) {
  eCtrl_indent(os, indent) << "[" << getType()->name << "] - ??? \n";
}

template <class T>
T eCtrl<T>::getValue(eAnimate* player) {
  return getValue(player->newest().time);
}

template <class T>
T eCtrl<T>::getDelta(eAnimate* player) {
  return getDelta(&player->newest());
}

template <class T>
T eCtrl<T>::getDelta(eAnimState* state) {
  const T a = getValue(state->prevAbsTime);
  return eCtrl_delta(getValue(state->absTime), a);
}

template class eCtrl<eSRP>;
template class eCtrl<ePoint3>;
template class eCtrl<eQuat>;
template class eCtrl<float>;

// ---- Registry ----

// The three definitions of E_REGISTER_FLAGS for a template instance whose
// registry name is not its spelling in code.
#define E_REGISTER_INSTANCE(Class, name, Parent, uid, flags, classID)                                \
  template <>                                                                                        \
  constinit eTypeInfo Class::_TypeInfo(name, uid, &Parent::_TypeInfo, &Class::newObject, &Class::handler, \
                                       flags);                                                       \
  u32 classID = eTypeInfo::registerTypeInfo(&Class::_TypeInfo)

E_REGISTER(eCtrlBase, eRefCounter, 0x9001);
E_REGISTER_INSTANCE(eCtrl<eSRP>, "eCtrl<eSRP>", eCtrlBase, 0x9002, eTypeInfo::kAbstract, eCtrl0_ClassID);
E_REGISTER_INSTANCE(eCtrl<ePoint3>, "eCtrl<ePoint3>", eCtrlBase, 0x9003, eTypeInfo::kAbstract, eCtrl1_ClassID);
E_REGISTER_INSTANCE(eCtrl<eQuat>, "eCtrl<eQuat>", eCtrlBase, 0x9004, eTypeInfo::kAbstract, eCtrl2_ClassID);
E_REGISTER_INSTANCE(eCtrl<float>, "eCtrl<float>", eCtrlBase, 0x9006, eTypeInfo::kAbstract, eCtrl4_ClassID);
E_REGISTER_INSTANCE(eMultiCtrl<eCtrl<eSRP>>, "eMultiCtrl<eSRPCtrl>", eCtrl<eSRP>, 0x9010, 0, eMultiCtrl0_ClassID);
E_REGISTER_INSTANCE(eMultiCtrl<eCtrl<float>>, "eMultiCtrl<eFloatCtrl>", eCtrl<float>, 0x9012, 0,
                    eMultiCtrl2_ClassID);
E_REGISTER_INSTANCE(eMultiCtrl<eCtrl<ePoint3>>, "eMultiCtrl<ePoint3Ctrl>", eCtrl<ePoint3>, 0x9013, 0,
                    eMultiCtrl3_ClassID);
E_REGISTER_INSTANCE(eMultiCtrl<eCtrl<eQuat>>, "eMultiCtrl<eRotationCtrl>", eCtrl<eQuat>, 0x9014, 0,
                    eMultiCtrl4_ClassID);
E_REGISTER(eXYZPoint3Ctrl, eCtrl<ePoint3>, 0x9030);
E_REGISTER(eXYZEulerRotation, eCtrl<eQuat>, 0x9040);
E_REGISTER(eSRPCombineCtrl, eCtrl<eSRP>, 0x9020);
E_REGISTER_INSTANCE(eLeafCtrl<eFloatKey>, "eLeafCtrl<eFloatKey>", eCtrl<float>, 0xa001, 0, eLeafCtrl0_ClassID);
E_REGISTER_INSTANCE(eLeafCtrl<ePoint3Key>, "eLeafCtrl<ePoint3Key>", eCtrl<ePoint3>, 0xa002, 0,
                    eLeafCtrl1_ClassID);
E_REGISTER_INSTANCE(eLeafCtrl<eRotationKey>, "eLeafCtrl<eRotationKey>", eCtrl<eQuat>, 0xa003, 0,
                    eLeafCtrl2_ClassID);
