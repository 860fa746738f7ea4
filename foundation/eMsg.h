// Messages: a named eMsg, sent with eObject::send to the target's vhandler,
// which matches the name and answers an int (-1: not handled). Typed messages
// carry one value; the value boxes carry numbers and strings as objects.
//
//   int eLamp::handler(eObject* self, eMsg* msg) {
//     if (msg->equals("switch")) { static_cast<eLamp*>(self)->toggle(); return 0; }
//     return eNode::handler(self, msg);   // names it does not know
//   }
//   sender->sendi(lamp, "brightness", 3);  // an eRefMsg carrying an eInt
//
// A receiver that keeps a message's object takes its own reference: the
// temporary message and its box are gone when the send returns.
#pragma once
#include "foundation/eBox.h"
#include "foundation/ePoint.h"
#include "foundation/eQuat.h"
#include "foundation/eRef.h"

namespace host {
struct OptionTable;
}
class eMsg : public eRefCounter {
 public:
  E_CLASS(eMsg)
  eMsg() = default;
  explicit eMsg(const eString& name) : name(name) {}
  // The name, the sender (an uncounted reference), then the class's payload.
  void serialize(eArchive& ar) override;

  void setSender(eObject* s) { sender = s; }
  eObject* getSender() const { return sender; }
  const eString& getName() const { return name; }
  // Exact, case-sensitive.
  bool equals(const char* text) const { return name == text; }

  eString name;
  eObject* sender = nullptr;  // not counted
};

// A message of one value.
template <class T>
class eValueMsg : public eMsg {
 public:
  eValueMsg() = default;
  eValueMsg(const eString& name, const T& value) : eMsg(name), value(value) {}
  T value{};
};

class eFloatMsg : public eValueMsg<float> {
 public:
  E_CLASS(eFloatMsg)
  using eValueMsg::eValueMsg;
  void serialize(eArchive& ar) override;
};

class eStringMsg : public eValueMsg<eString> {
 public:
  E_CLASS(eStringMsg)
  using eValueMsg::eValueMsg;
  void serialize(eArchive& ar) override;
};

class eBoolMsg : public eValueMsg<bool> {
 public:
  E_CLASS(eBoolMsg)
  using eValueMsg::eValueMsg;
  void serialize(eArchive& ar) override;
};

class eIntMsg : public eValueMsg<int> {
 public:
  E_CLASS(eIntMsg)
  using eValueMsg::eValueMsg;
  void serialize(eArchive& ar) override;
};

// The geometric messages hand out the address of their value.
class ePoint3Msg : public eValueMsg<ePoint3> {
 public:
  E_CLASS(ePoint3Msg)
  using eValueMsg::eValueMsg;
  virtual ePoint3* getParam() { return &value; }
};

class eBoxMsg : public eValueMsg<eBox3> {
 public:
  E_CLASS(eBoxMsg)
  using eValueMsg::eValueMsg;
  virtual eBox3* getParam() { return &value; }
};

class eQuatMsg : public eValueMsg<eQuat> {
 public:
  E_CLASS(eQuatMsg)
  using eValueMsg::eValueMsg;
  virtual eQuat* getParam() { return &value; }
};

// Carries one counted object reference ("parseOption" offers, touch messages,
// boxed numbers).
class eRefMsg : public eMsg {
 public:
  E_CLASS(eRefMsg)
  eRefMsg() = default;
  eRefMsg(const eString& name, eRefCounter* object) : eMsg(name), param(object) {}
  eRefCounter* getParam() const { return param; }
  // Loading releases the object held before reading the new one.
  void serialize(eArchive& ar) override;
  eRef<eRefCounter> param;
};

class eObjectMsg : public eRefMsg {
 public:
  E_CLASS(eObjectMsg)
  using eRefMsg::eRefMsg;
};

class eRangeMsg : public eMsg {
 public:
  E_CLASS(eRangeMsg)
  eRangeMsg() = default;
  eRangeMsg(const eString& name, float from, float to) : eMsg(name), from(from), to(to) {}
  float from = 0;
  float to = 0;
};

// ---- Value boxes ----

template <class T>
class eValueBox : public eRefCounter {
 public:
  eValueBox() = default;
  explicit eValueBox(const T& value) : value(value) {}
  eValueBox(eValueBox& source, eCloner& cloner) : eRefCounter(source, cloner), value(source.value) {}
  T value{};
};

class eInt : public eValueBox<int> {
 public:
  E_CLASS(eInt)
  using eValueBox::eValueBox;
  void serialize(eArchive& ar) override;
  eObject* clone(eCloner& cloner) override { return new eInt(*this, cloner); }
};

class eFloat : public eValueBox<float> {
 public:
  E_CLASS(eFloat)
  using eValueBox::eValueBox;
  void serialize(eArchive& ar) override;
  eObject* clone(eCloner& cloner) override { return new eFloat(*this, cloner); }
};

class eFloatTriple : public eRefCounter {
 public:
  E_CLASS(eFloatTriple)
  eFloatTriple() = default;
  eFloatTriple(float x, float y, float z) : x(x), y(y), z(z) {}
  eFloatTriple(eFloatTriple& source, eCloner& cloner)
      : eRefCounter(source, cloner), x(source.x), y(source.y), z(source.z) {}
  eObject* clone(eCloner& cloner) override { return new eFloatTriple(*this, cloner); }
  void serialize(eArchive& ar) override;
  virtual operator ePoint3() const { return {x, y, z}; }
  float x = 0, y = 0, z = 0;
};

// Two floats in push order: the box that script statuses and sends hand to
// native receivers.
class eFloatPair : public eRefCounter {
 public:
  E_CLASS(eFloatPair)
  eFloatPair() = default;
  eFloatPair(float a, float b) : a(a), b(b) {}
  eFloatPair(eFloatPair& source, eCloner& cloner) : eRefCounter(source, cloner), a(source.a), b(source.b) {}
  eObject* clone(eCloner& cloner) override { return new eFloatPair(*this, cloner); }
  void serialize(eArchive& ar) override;
  float a = 0, b = 0;
};

// Shares the string's buffer.
class eString2 : public eValueBox<eString> {
 public:
  E_CLASS(eString2)
  using eValueBox::eValueBox;
  void serialize(eArchive& ar) override;
  eObject* clone(eCloner& cloner) override { return new eString2(*this, cloner); }
  operator const eString&() const { return value; }
};

// The option text of a "parseOption" message (an eRefMsg carrying an
// eString2), or null for any other message.
const eString* optionOf(const eMsg* msg);
// The same, only when the table lists the option: how a class's handler
// claims the options of its table and no others.
const eString* optionOf(const eMsg* msg, const host::OptionTable& table);

// The object an eRefMsg carries; null for a message of another class.
eRefCounter* paramOf(const eMsg* msg);
// An object (a message's box, a status parameter) as the class a receiver
// expects: null when there is none or it is of another class.
template <class T>
T* objectAs(eObject* o) {
  return o && o->instanceOf(&T::_TypeInfo) ? static_cast<T*>(o) : nullptr;
}

extern u32 eMsg_ClassID, eFloatMsg_ClassID, eStringMsg_ClassID, eBoolMsg_ClassID, eIntMsg_ClassID, ePoint3Msg_ClassID,
    eBoxMsg_ClassID, eQuatMsg_ClassID, eRefMsg_ClassID, eObjectMsg_ClassID, eRangeMsg_ClassID, eInt_ClassID, eFloat_ClassID, eFloatPair_ClassID, eFloatTriple_ClassID, eString2_ClassID;
