#include "game/hero/tests/heroKit.h"

#include <memory>

#include "foundation/errors.h"
#include "foundation/platform/eInputManager.h"
#include "game/hero/eHistory.h"
#include "game/hero/ePadGadget.h"
#include "game/physics/eWalkingPhysics.h"
#include "script/runtime/Script.h"
#include "script/runtime/gadgets/eCollision.h"
#include "sdk/host/input.h"
#include "sdk/kpad/kpad.h"
#include "script/runtime/Property.h"
#include "foundation/natives/eEnumMsg.h"
#include "sdk/host/host.h"

namespace heroKit {

void editShape(eHShape* shape, const ShapeSizes& s) {
  shape->beginEdit();
  shape->setOffset(s.offset, s.bottomR);
  shape->setRH(0, s.r0, s.h0);
  shape->setRH(1, s.r1, s.h1);
  shape->setRH(2, s.r2, s.h2);
  shape->endEdit();
}

// ---- Gadgets ----

Gadgets& Gadgets::declare(const char* name, const eTypeInfo* cls) {
  last = b.gadget(into ? into : b.root(), name, cls);
  lastClass = cls;
  return *this;
}

Gadgets& Gadgets::inState(const char* name) {
  into = b.state(name, b.root());
  return *this;
}

Property* Gadgets::prop(const char* name) {
  std::unique_ptr<FeatureList> features(extractFeatures(lastClass));
  const Feature* f = features ? features->findFeature(name, FK_PROP) : nullptr;
  if (!f) errorf("heroKit: %s has no property %s", lastClass ? lastClass->getName() : "(none)", name);
  return b.prop(into ? into : b.root(), last, name, static_cast<int>(f->data));
}

Gadgets& Gadgets::set(const char* name, float v) {
  prop(name)->setFloatValue(v);
  return *this;
}

Gadgets& Gadgets::set(const char* name, bool v) {
  prop(name)->setBoolValue(v);
  return *this;
}

Gadgets& Gadgets::set(const char* name, int v) {
  prop(name)->setIntValue(v);
  return *this;
}

Gadgets& Gadgets::set(const char* name, const char* v) {
  Property* p = prop(name);
  p->setStringValue(b.text(v));
  return *this;
}

Gadgets& Gadgets::link(const char* name, int gadgetIndex) {
  prop(name)->setGadgetValue(gadgetIndex);
  return *this;
}

// ---- Hero ----

Hero::Hero(eScene* scene, const ePoint3& at, const std::function<void(Gadgets&)>& declare, eGroup* parent,
           const std::function<void(Actor*)>& dress)
    : scene(scene) {
  scriptKit::ScriptBuilder b("KitHero");
  Gadgets g(b);
  if (declare) declare(g);
  actor = new Actor;
  actor->setName("$hero");
  actor->scriptName = b.script->sourceName;
  actor->setScript(b.script);
  (parent ? parent : scene)->attachChild(actor, -1);
  actor->setPos(at);
  actor->setWorldSRP(actor->getLocalSRP());
  new eALBox(actor, eBox3(at - kBoxHalf, at + kBoxHalf));
  shape = new eHShape;
  editShape(shape);
  shape->attachTo(actor, -1);
  if (dress) dress(actor);
  actor->begin();
  scene->getCollisionMgr().setupEntries();
  actor->launch();
}

void Hero::frame() {
  const std::uint64_t before = host::now();
  host::advance(host::ticksPerField());
  const float step = static_cast<float>(host::now() - before) * 30.0f / static_cast<float>(host::kTicksPerSecond);
  time += step;
  if (readsInput) eInputManager::update();
  scene->update(step, time);
}

Hero withCollisionMesh(eScene* scene, const ePoint3& at, const std::function<eTriMesh*(Actor*)>& makeMesh) {
  return Hero(
      scene, at,
      [](Gadgets& g) {
        g.declare("mesh", &eCollisionMesh::_TypeInfo).set("findFirst", true).set("heroResponse", true);
      },
      nullptr, [&](Actor* a) { makeMesh(a); });
}

// ---- Input ----

Input::Input(const std::string& script) {
  host::setNow(0);
  host::input::reset();
  KPADInit();
  host::settings().inputScript = dir.write("input.txt", script).string();
  eInputManager::create();
}

Input::~Input() {
  host::settings().inputScript.clear();
  host::input::reset();
}

// ---- Walker ----

Walker::Walker(eScene* scene, const ePoint3& at, const eTypeInfo* cls, const std::function<void(Gadgets&)>& tune,
               eGroup* parent)
    : Hero(scene, at,
           [&](Gadgets& g) {
             g.declare("history", &eHistory::_TypeInfo).set("putOnTracePointEnabled", false);
             g.declare("pad", &ePadGadget::_TypeInfo);
             g.declare("physics", cls ? cls : &eWalkingPhysics::_TypeInfo);
             if (tune) tune(g);
           },
           parent),
      physicsClass(cls ? cls : &eWalkingPhysics::_TypeInfo) {
  readsInput = true;
}

// ---- Hero kind ----

void ofHeroKind(Actor* hero) {
  static eRef<Script> base = [] {
    eRef<Script> s = new Script;
    s->name = "Hero";
    return s;
  }();
  hero->script->parent = base;
}

}  // namespace heroKit
