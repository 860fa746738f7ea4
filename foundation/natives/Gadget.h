// Gadget: the base of every native component that actor scripts declare in
// their states (animation players, timers, physics controllers, cameras...).
//
// An actor owns one gadget per declaration of its script; the static pool's
// global gadgets are single objects shared by all scripts. The runtime tells
// a gadget about its actor's life through the virtual operations below:
//
//   begin      once the actor begins: properties hold their final values
//   enter      a state that declares it (or encloses one that does) is entered
//   update     every update while a state of the active path declares it
//   shift      a shift with parameters (the gadget at index 0 only)
//   leave      the state is left
//   restart    the actor restarts; launch: the actor is launched
//   end        the actor ends
//
// Scripts reach a gadget through what its class declares in its "enum" answer
// (see eEnumMsg.h): messages to its handler, statuses through getStatus,
// properties written into its members, native member functions.
//
//   class Timer : public Gadget {
//    public:
//     E_CLASS(Timer)
//     E_HANDLER()
//     void begin(Actor* a, State* s) override { Gadget::begin(a, s); ... }  // base first
//     void update(eAnimate*) override { elapsed += 1; }
//     bool getStatus(const eString& name, eObject* param) override {
//       if (name == "isRunning") return running;
//       return Gadget::getStatus(name, param);          // unknown names are fatal
//     }
//     float time = 1, elapsed = 0;
//     bool running = false;
//   };
//   E_REGISTER(Timer, Gadget, 0x1234);                    // in Timer.cpp, with the handler
#pragma once
#include <cstdarg>
#include <iosfwd>

#include "foundation/eLinkTable.h"
#include "foundation/eRefCounter.h"

class Actor;
class State;
class eAnimate;
struct ShiftInfo2;

class Gadget : public eRefCounter {
 public:
  E_CLASS(Gadget)
  static int _InstanceCount;  // live gadgets

  ~Gadget() override;
  // A new object of the same registered class with the same name; nothing
  // else is copied. Classes that need more override it.
  eObject* clone(eCloner& cloner) override;

  virtual void begin(Actor* actor, State* state);
  virtual void end(Actor* actor, State* state);
  // The status `name` with its boxed parameter (or null). The base knows none:
  // fatal "Undefined status %s".
  virtual bool getStatus(const eString& name, eObject* param);
  virtual void enter(State* /*entered*/) {}
  virtual void shift(State* /*from*/, ShiftInfo2& /*info*/) {}
  virtual void leave(State* /*left*/) {}
  virtual void update(eAnimate* /*player*/) {}
  virtual void restart() {}
  virtual void launch() {}
  // True for gadgets that still run on a remote actor of a network client.
  virtual bool isSimulated() { return false; }
  // A replayed event addressed to the gadget: 1 handled, -1 not.
  virtual int dispatch(int /*code*/, eObject* /*param*/) { return -1; }
  // Reports with the gadget's actor, script, class and name appended.
  [[noreturn]] virtual void error(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual void info(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual void warn(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual eString format(const char* format, va_list args);

  void setName(const eString& n) { name = n; }
  const eString& getName() const { return name; }

  // The first gadget of class cls (or derived) declared in `from`, the states
  // it inherits from and the states enclosing it; null when none. Fatal when
  // that gadget has not begun yet. Call it from begin, after the base begin.
  Gadget* findGadget(State* from, const eTypeInfo* cls);

  Actor* actor = nullptr;  // not owned; set from begin to end
  eString name;            // of the declaration

 protected:
  Gadget();  // abstract: the class's factory yields nothing

 private:
  // The console (with colours) and the log stream (without) get the text.
  void report(std::ostream& (*colour)(std::ostream&), const char* title, const char* format, va_list args);
};

extern u32 Gadget_ClassID;

// What the gadget base needs of actors and states. The actor module installs
// it; until then gadgets find no other gadget and name no actor context.
struct GadgetActorLink {
  // The first gadget of class cls in findGadget's search order, begun or not.
  Gadget* (*findDeclared)(Actor* actor, State* from, const eTypeInfo* cls) =
      [](Actor*, State*, const eTypeInfo*) -> Gadget* { return nullptr; };
  // The full name of a state of the actor's script.
  eString (*stateName)(Actor* actor, State* state) = [](Actor*, State*) { return eString(); };
  // The actor's context in reports: its full node name and its script.
  eString (*actorName)(Actor* actor) = [](Actor*) { return eString(); };
  eString (*scriptName)(Actor* actor) = [](Actor*) { return eString(); };
};
const GadgetActorLink& gadgetActorLink();
void setGadgetActorLink(const GadgetActorLink& link);
E_LINK_TABLE(GadgetActorLink, gadgetActorLink, setGadgetActorLink,
             E_SLOT(findDeclared),
             E_SLOT(stateName),
             E_SLOT(actorName),
             E_SLOT(scriptName));
