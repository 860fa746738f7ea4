// worldKit: scripted actors for the tests of the world gadgets. Every actor
// made here runs an empty script of the kind asked for (optionally extending
// another script) and writes each message it hears, "<actor>:<message>", to
// one shared journal.
//
//   worldKit::Journal journal;
//   eRef<Actor> lamp = worldKit::scripted("lamp1", "Lamp");
//   ... journal.text() == "lamp1:switchOn "
#pragma once
#include <string>

#include "engine/scene/eScene.h"
#include "script/runtime/Actor.h"
#include "script/runtime/tests/scriptKit.h"

namespace worldKit {

// What the kit's actors heard, in order; cleared by each new Journal.
inline std::string& journal() {
  static std::string text;
  return text;
}

struct Journal {
  Journal() { journal().clear(); }
  std::string text() const { return journal(); }
};

// The recorder is the actor itself: the callback's object.
inline int record(eObject* self, eMsg* msg) {
  journal() += std::string(*static_cast<Actor*>(self)->getName()) + ":" + *msg->getName() + " ";
  return -1;
}

// An empty script of a kind, extending base when given.
inline eRef<Script> scriptOf(const char* kind, Script* base = nullptr) {
  if (base) return scriptKit::ScriptBuilder(base, kind).script;
  return scriptKit::ScriptBuilder(kind).script;
}

// An actor named `name` with an empty script of `kind`, recording into the journal.
inline eRef<Actor> scripted(const char* name, Script* script, eGroup* parent = nullptr) {
  eRef<Actor> a = new Actor;
  a->setName(name);
  a->setFlags(eNode::kEnabled, true);
  a->setScript(script);
  a->addListener(a, record, nullptr, nullptr);
  if (parent) parent->attachChild(a, -1);
  return a;
}

// Local and world SRP at once.
inline void place(eTransform* t, const ePoint3& p, const eQuat& q = eQuat::identityQuat) {
  const eSRP srp(q, p, 1.0f);
  t->setLocalSRP(srp);
  t->setWorldSRP(srp);
}

}  // namespace worldKit
