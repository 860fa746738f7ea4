// heroKit: the kit hero of the character-physics and camera tests: an Actor
// named "$hero" with a broadphase box and an eHShape of the default sizes,
// running a script whose root state declares the gadgets a test asks for,
// stepped frame by frame on the virtual clock.
//
//   levelKit::Level level;
//   heroKit::Hero hero(level.scene, levelKit::at(levelKit::kFlat, 0, 0), [](heroKit::Gadgets& g) {
//     g.declare("extra", &eExtraAlbox::_TypeInfo).set("r", 100.0f);
//   });
//   hero.moveTo(p);                        // local position, box follows at the next frame
//   hero.frame();                          // one field of the clock, one scene update
//   hero.gadget<eExtraAlbox>()->checkPrecipice(0, 1);
//
// The shape (kShape) is the one the movement physics builds from the history
// gadget's default sizes: offset 15, a lower cone to radius 30 over 25, a
// cylinder of 55, an upper cone of 20: slice bases 15, 40, 95, top 115. The
// box spans kBoxHalf around the hero's origin and follows it.
//
// The hero begins and launches in the constructor; after begin the scene's
// collision manager sets up its entries, so the boxes gadgets asked for (the
// extra box of eExtraAlbox) are in place. Each frame advances the virtual
// clock by one field (1/60 s: half a scene frame) and updates the scene with
// that step. In an update the hero's gadgets run before its world transform
// follows a new local one: a gadget that reads the world position (the extra
// box) sees a move one frame later.
//
// A hero with the movement physics walks on scripted input (the remote file
// of sdk/host/input.h; the nunchuk stick is the left stick). Without a camera
// the stick steers as seen from one looking along +X: up walks +X, right -Y.
//
//   heroKit::Input input("frame 0 connect nunchuk\nframe 0 stick 0 1\n");
//   heroKit::Walker hero(level.scene, levelKit::at(levelKit::kRamp30, -250, 0));
//   for (int f = 0; f < 240; ++f) hero.frame();   // reads the input first
//   eWalkingPhysics* physics = hero.physics<eWalkingPhysics>();
//
// Walker declares "history" (eHistory), "pad" (ePadGadget) and "physics" of
// the class asked for (eWalkingPhysics by default); its `tune` callback runs
// right after the physics is declared, so set() reaches the physics first.
#pragma once
#include <functional>
#include <string>

#include "game/collision/eHShape.h"
#include "script/runtime/tests/scriptKit.h"
#include "sdk/host/tests/tempdir.h"

class eTriMesh;

namespace heroKit {

struct ShapeSizes {
  float offset = 15, bottomR = 0;
  float r0 = 30, h0 = 25;
  float r1 = 30, h1 = 55;
  float r2 = 0, h2 = 20;
};
constexpr ShapeSizes kShape{};
inline const ePoint3 kBoxHalf{80, 80, 200};

// Builds the shape's slice table with the edit protocol.
void editShape(eHShape* shape, const ShapeSizes& s = kShape);

// What the hero's script declares in its root state, and the values its
// properties get before begin.
class Gadgets {
 public:
  explicit Gadgets(scriptKit::ScriptBuilder& b) : b(b) {}
  Gadgets& declare(const char* name, const eTypeInfo* cls);
  // Further declarations (and their properties) go into a new sub-state of
  // the root of that name (not its default), which the script then has.
  Gadgets& inState(const char* name);
  // A property of the gadget declared last.
  Gadgets& set(const char* prop, float v);
  Gadgets& set(const char* prop, bool v);
  Gadgets& set(const char* prop, int v);
  Gadgets& set(const char* prop, const char* v);
  // A gadget property of the gadget declared last naming the gadget of that
  // index (lastIndex() right after its declaration).
  Gadgets& link(const char* prop, int gadgetIndex);
  int lastIndex() const { return last; }

 private:
  Property* prop(const char* name);
  scriptKit::ScriptBuilder& b;
  State* into = nullptr;  // the root while null
  int last = -1;
  const eTypeInfo* lastClass = nullptr;
};

class Hero {
 public:
  // Under parent when given, else under the scene; dress adds nodes (bones)
  // to the actor before it begins.
  Hero(eScene* scene, const ePoint3& at, const std::function<void(Gadgets&)>& declare = {},
       eGroup* parent = nullptr, const std::function<void(Actor*)>& dress = {});

  // The first gadget of the class.
  template <class G>
  G* gadget() {
    return static_cast<G*>(actor->findGadget(&G::_TypeInfo));
  }
  void moveTo(const ePoint3& p) { actor->setPos(p); }
  const ePoint3& position() const { return actor->getWorldSRP().position; }
  eALBox* box() const { return actor->getALBox(); }
  // One field of the virtual clock, then one scene update with its step.
  void frame();

  eScene* scene;
  eRef<Actor> actor;
  eHShape* shape = nullptr;
  float time = 0.0f;  // scene frames so far
  bool readsInput = false;  // the input manager is updated before each scene update
};

// An actor at `at` whose collision-mesh gadget (heroResponse on) stands for
// the mesh that makeMesh builds under it before it begins: a raft, a lift.
Hero withCollisionMesh(eScene* scene, const ePoint3& at, const std::function<eTriMesh*(Actor*)>& makeMesh);

// Scripted remote input from the virtual clock's frame 0 (the clock is set
// to 0) while the object lives; the input manager is created afresh.
class Input {
 public:
  explicit Input(const std::string& script);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

 private:
  TempDir dir;
};

class Walker : public Hero {
 public:
  Walker(eScene* scene, const ePoint3& at, const eTypeInfo* physicsClass = nullptr,
         const std::function<void(Gadgets&)>& tune = {}, eGroup* parent = nullptr);

  template <class G = Gadget>
  G* physics() {
    return static_cast<G*>(actor->findGadget(physicsClass));
  }
  const eTypeInfo* physicsClass;
};

// Makes the kit hero's script derive from one named "Hero", as the game's
// heroes do: what enemies ask (Actor::isKindOf("Hero")) before they hurt.
void ofHeroKind(Actor* hero);

}  // namespace heroKit
