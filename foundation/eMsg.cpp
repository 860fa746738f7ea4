#include "foundation/eMsg.h"

#include "sdk/host/options.h"

#include "foundation/eArchive.h"

E_REGISTER(eMsg, eRefCounter, 0x1020F040);
E_REGISTER(eFloatMsg, eMsg, 0x1020F041);
E_REGISTER(eStringMsg, eMsg, 0x1020F042);
E_REGISTER(ePoint3Msg, eMsg, 0x1020F044);
E_REGISTER(eBoolMsg, eMsg, 0x1020F045);
E_REGISTER(eIntMsg, eMsg, 0x1020F046);
E_REGISTER(eBoxMsg, eMsg, 0x1020F047);
E_REGISTER(eQuatMsg, eMsg, 0x1020F048);
E_REGISTER(eRefMsg, eMsg, 0x1020F049);
E_REGISTER(eObjectMsg, eRefMsg, 0x1020F050);
E_REGISTER(eRangeMsg, eMsg, 0x1020F051);
E_REGISTER(eInt, eRefCounter, 0x1020F156);
E_REGISTER(eFloat, eRefCounter, 0x1020F152);
E_REGISTER(eFloatPair, eRefCounter, 0x1020F153);
E_REGISTER(eFloatTriple, eRefCounter, 0x1020F154);
E_REGISTER(eString2, eRefCounter, 0x1320F152);

// ---- Archive records ----

void eMsg::serialize(eArchive& ar) {
  ar << name;
  ar.serializeUncounted(sender);
}
void eFloatMsg::serialize(eArchive& ar) { eMsg::serialize(ar), ar << value; }
void eStringMsg::serialize(eArchive& ar) { eMsg::serialize(ar), ar << value; }
void eBoolMsg::serialize(eArchive& ar) { eMsg::serialize(ar), ar << value; }
void eIntMsg::serialize(eArchive& ar) { eMsg::serialize(ar), ar << value; }
void eRefMsg::serialize(eArchive& ar) {
  eMsg::serialize(ar);
  ar << param;
  // A message that carried what it is read in would hold it for ever.
  if (ar.isLoading()) ar.notBeingRead(param, "counts");
}
void eInt::serialize(eArchive& ar) { ar << value; }
void eFloat::serialize(eArchive& ar) { ar << value; }
void eFloatPair::serialize(eArchive& ar) { ar << a << b; }
void eFloatTriple::serialize(eArchive& ar) { ar << x << y << z; }
void eString2::serialize(eArchive& ar) { ar << value; }

const eString* optionOf(const eMsg* msg) {
  if (!msg->equals("parseOption") || !msg->instanceOf(&eRefMsg::_TypeInfo)) return nullptr;
  const eRefCounter* param = static_cast<const eRefMsg*>(msg)->getParam();
  return param && param->instanceOf(&eString2::_TypeInfo) ? &static_cast<const eString2*>(param)->value : nullptr;
}

const eString* optionOf(const eMsg* msg, const host::OptionTable& table) {
  const eString* option = optionOf(msg);
  return option && table.find(**option) ? option : nullptr;
}

eRefCounter* paramOf(const eMsg* msg) {
  return msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<const eRefMsg*>(msg)->getParam() : nullptr;
}

int eObject::sendv(eObject* target, const char* name) {
  eMsg msg{eString(name)};
  return send(target, &msg);
}

// The message holds the object for the duration of the send: an object that
// nobody else references is gone when this returns.
int eObject::sendr(eObject* target, const char* name, eRefCounter* object) {
  eRefMsg msg(eString(name), object);
  return send(target, &msg);
}

namespace {

// Sends an eRefMsg carrying a new box; the box goes with the message unless
// the receiver took a reference of its own.
int sendBoxed(eObject* sender, eObject* target, const char* name, eRefCounter* box) {
  eRef<eRefCounter> hold(box);
  eRefMsg msg(eString(name), box);
  return sender->send(target, &msg);
}

}  // namespace

int eObject::sendi(eObject* target, const char* name, int value) { return sendBoxed(this, target, name, new eInt(value)); }
int eObject::sendf(eObject* target, const char* name, float value) {
  return sendBoxed(this, target, name, new eFloat(value));
}
int eObject::send3f(eObject* target, const char* name, const ePoint3& p) {
  return sendBoxed(this, target, name, new eFloatTriple(p.x, p.y, p.z));
}
