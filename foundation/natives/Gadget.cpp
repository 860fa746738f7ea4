#include "foundation/natives/Gadget.h"

#include <iostream>

#include "foundation/console.h"
#include "foundation/eCloner.h"
#include "foundation/eFormatted.h"
#include "foundation/errors.h"

E_REGISTER_FLAGS(Gadget, eRefCounter, 0x20000, eTypeInfo::kAbstract);

int Gadget::_InstanceCount = 0;

namespace {

constinit GadgetActorLink installedActorLink{};

}  // namespace

const GadgetActorLink& gadgetActorLink() { return installedActorLink; }
void setGadgetActorLink(const GadgetActorLink& link) { installedActorLink = link; }

Gadget::Gadget() { ++_InstanceCount; }
Gadget::~Gadget() { --_InstanceCount; }

eObject* Gadget::clone(eCloner& cloner) {
  Gadget* copy = static_cast<Gadget*>(getType()->newObject());
  if (!copy) return nullptr;
  cloner.addInstance(this, copy);
  copy->name = name;
  return copy;
}

void Gadget::begin(Actor* a, State*) { actor = a; }
void Gadget::end(Actor*, State*) { actor = nullptr; }

bool Gadget::getStatus(const eString& status, eObject*) { Gadget::error("Undefined status %s", *status); }

Gadget* Gadget::findGadget(State* from, const eTypeInfo* cls) {
  Gadget* g = gadgetActorLink().findDeclared(actor, from, cls);
  if (g && !g->actor)
    error("Gadget not initialized correctly. Check hierarchy! State: %s. Gadget: %s.",
          *gadgetActorLink().stateName(actor, from), cls->getName());
  return g;
}

eString Gadget::format(const char* fmt, va_list args) {
  eFormatted text(fmt, args);
  eString s(text.text());
  s += "\n\n";
  if (actor)
    s += eString::printf("actor:  %s\nscript: %s\n", *gadgetActorLink().actorName(actor),
                         *gadgetActorLink().scriptName(actor));
  s += eString::printf("gadget: %s %s", getType()->getName(), *name);
  return s;
}

void Gadget::error(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  const eString text = format(fmt, args);
  va_end(args);
  errorf("%s", *text);
}

void Gadget::report(std::ostream& (*colour)(std::ostream&), const char* title, const char* fmt, va_list args) {
  static const char* const kRule = " ------------------------ ";
  const eString text = format(fmt, args);
  std::cout << enormal << kRule << eendl << colour << title << text << eendl << enormal << kRule << eendl;
  std::clog << kRule << '\n' << std::flush << title << text << '\n' << std::flush << kRule << '\n' << std::flush;
}

void Gadget::info(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  report(egreen, "INFO: ", fmt, args);
  va_end(args);
}

void Gadget::warn(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  report(ered, "WARNING: ", fmt, args);
  va_end(args);
}
