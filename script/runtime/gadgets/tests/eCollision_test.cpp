// Collision gadgets: hero contacts turned into events, the shapes on their
// bones, hurting the hero, queries through the engine's checkers and the
// gadgets' own world queries, mesh gadgets, the collision switches, and the
// actor's broadphase box from its script.
#include "script/runtime/gadgets/eCollision.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/collision/eCylinderIsectAction.h"
#include "engine/scene/collision/eSphereIsectAction.h"
#include "engine/scene/collision/tests/isectKit.h"
#include "foundation/tests/deathTest.h"
#include "script/runtime/GameLink.h"
#include "script/runtime/tests/scriptKit.h"

using namespace scriptKit;

namespace {

// What the actors of a test heard: "<actor>:<message>" and who sent it.
std::string& heard() {
  static std::string h;
  return h;
}

int hear(eObject*, eMsg* msg) {
  if (msg->equals("heroTouch") || msg->equals("heroUntouch")) {
    heard() += std::string(*msg->name) + (msg->getSender()->instanceOf(&eCollision::_TypeInfo) ? "" : "?") + " ";
  }
  return -1;
}

// A hero that records what the gadgets send it.
class Hero : public Actor {
 public:
  int vhandler(eMsg* msg) override {
    got += std::string(*msg->name);
    const eRefCounter* p = msg->instanceOf(&eRefMsg::_TypeInfo) ? static_cast<eRefMsg*>(msg)->getParam() : nullptr;
    if (p && p->instanceOf(&eInt::_TypeInfo)) got += "=" + std::to_string(static_cast<const eInt*>(p)->value);
    if (p && p->instanceOf(&eFloatTriple::_TypeInfo)) {
      const eFloatTriple* v = static_cast<const eFloatTriple*>(p);
      got += "=(" + std::to_string(int(v->x)) + "," + std::to_string(int(v->y)) + "," + std::to_string(int(v->z)) + ")";
    }
    got += " ";
    return 1;
  }
  std::string got;
};

// R { A (default) { A1 }, B } with the gadgets of each test declared in A.
struct Collisions : testing::Test {
  Collisions() {
    A = b.state("A", b.root(), kModDefault);
    A1 = b.state("A1", A);
    B = b.state("B", b.root());
    heard().clear();
  }
  ~Collisions() override {
    setScriptGameLink({});
    setScriptModelLink({});
  }
  int declare(const char* name, const eTypeInfo* cls) { return b.gadget(A, name, cls); }
  // A property of gadget g set in A.
  Property* prop(int g, const eTypeInfo* cls, const char* name) {
    std::unique_ptr<FeatureList> list(extractFeatures(cls));
    return b.prop(A, g, name, static_cast<int>(list->findFeature(name, FK_PROP)->data));
  }
  Actor* run(const char* name = "a", const ePoint3& at = {0, 0, 0}) {
    Actor* a = w.actor(b.script, name);
    a->setPos(at);
    w.frame();
    a->begin();
    a->addListener(nullptr, hear, nullptr, nullptr);
    a->launch();
    return a;
  }
  void shiftTo(Actor* a, State* to) {
    ShiftInfo2 info{static_cast<u16>(to->index), 0};
    State::shift(a->innermostState(), info, a);
  }
  template <class G>
  G* of(Actor* a, int g) {
    return static_cast<G*>(a->gadgets[g].get());
  }

  ScriptBuilder b{"R"};
  World w;
  State *A, *A1, *B;
};

TEST_F(Collisions, ContactsBecomeTouchEventsOneUpdateLater) {
  const int s = declare("s", &eCollisionSphere::_TypeInfo);
  Actor* a = run();
  eCollisionSphere* g = of<eCollisionSphere>(a, s);
  Hero hero;
  struct Frame {
    u8 contact;  // reported before the frame's update
    const char* events;
    bool normal, attack;  // the statuses after the update
  } frames[] = {
      {1, "heroTouch ", true, false}, {1, "", true, false},         {2, "heroTouch ", false, true},
      {0, "heroUntouch ", false, false}, {0, "", false, false},
  };
  for (const Frame& f : frames) {
    if (f.contact) g->setIsHeroCollision(f.contact, &hero);
    w.frame();
    EXPECT_EQ(heard(), f.events) << int(f.contact);
    heard().clear();
    EXPECT_EQ(g->getStatus(eString("isNormalCollision"), nullptr), f.normal);
    EXPECT_EQ(g->getStatus(eString("isAttackCollision"), nullptr), f.attack);
  }
  EXPECT_EQ(g->hero, nullptr);  // forgotten with the untouch

  // Disabled: no events, no statuses, until enabled again.
  g->setIsHeroCollision(1, &hero);
  w.frame();
  heard().clear();
  eMsg off("setDisabled"), on("setEnabled");
  g->setIsHeroCollision(1, &hero);
  EXPECT_EQ(g->vhandler(&off), 1);
  w.frame();
  EXPECT_EQ(heard(), "");
  EXPECT_FALSE(g->getStatus(eString("isNormalCollision"), nullptr));
  EXPECT_EQ(g->vhandler(&on), 1);
  w.frame();
  EXPECT_EQ(heard(), "heroUntouch ");
  heard().clear();

  // Active in its state and the states inside it only.
  shiftTo(a, A1);
  EXPECT_TRUE(g->isActive());
  shiftTo(a, B);
  EXPECT_FALSE(g->isActive());
  g->setIsHeroCollision(1, &hero);
  w.frame();
  EXPECT_EQ(heard(), "");
  a->restart(nullptr);
  EXPECT_EQ(g->touchNow, 0);
  EXPECT_EQ(g->enabled, 1);
}

TEST_F(Collisions, ShapesSitOnTheirBones) {
  const int s = declare("s", &eCollisionSphere::_TypeInfo);
  const int c = declare("c", &eCollisionCylinder::_TypeInfo);
  prop(s, &eCollisionSphere::_TypeInfo, "useScaling")->setBoolValue(true);
  prop(s, &eCollisionSphere::_TypeInfo, "offsetX")->setFloatValue(1);
  prop(s, &eCollisionSphere::_TypeInfo, "offsetInLocal")->setBoolValue(true);
  prop(s, &eCollisionSphere::_TypeInfo, "bone")->setStringValue(b.text("hand"));
  prop(c, &eCollisionCylinder::_TypeInfo, "offsetZ")->setFloatValue(3);
  Actor* a = w.actor(b.script);
  a->setPos({10, 0, 0});
  // The hand: scaled by -2 and turned a quarter about z.
  eTransform* hand = isectKit::place(a, eSRP(eQuat(0, 0, std::sqrt(0.5f), std::sqrt(0.5f)), {0, 5, 0}, -2));
  hand->setName("hand");
  w.frame();
  a->begin();
  eCollisionSphere* sphere = of<eCollisionSphere>(a, s);
  eCollisionCylinder* cyl = of<eCollisionCylinder>(a, c);
  EXPECT_EQ(sphere->bone, hand);
  EXPECT_EQ(sphere->getRadius(), 20.0f);  // r 10 times |-2|
  // (1, 0, 0) scaled by -2, then turned a quarter clockwise seen from +z: (0, 2, 0).
  const ePoint3 p = sphere->getWorldPos();
  const ePoint3 h = hand->getWorldSRP().position;
  EXPECT_NEAR(p.x, h.x, 1e-4f);
  EXPECT_NEAR(p.y, h.y + 2, 1e-4f);
  EXPECT_EQ(cyl->bone, a);  // no "Kolizja": the actor itself
  EXPECT_EQ(cyl->getWorldPos(), ePoint3(10, 0, 3));
  EXPECT_EQ(cyl->getRadius(), 10.0f);
  EXPECT_EQ(cyl->getHeight(), 10.0f);

  // Radius messages; decreasing stops at 0.
  struct Step {
    const char* msg;
    float v, want;
  } steps[] = {{"setR", 4, 4}, {"increase", 2, 6}, {"decrease", 10, 0}};
  for (const Step& st : steps) {
    eRefMsg m(eString(st.msg), new eFloat(st.v));
    EXPECT_EQ(sphere->vhandler(&m), 1);
    EXPECT_EQ(sphere->r, st.want) << st.msg;
  }
}

TEST_F(Collisions, BonesByDefaultAndMissingBones) {
  const int s = declare("s", &eCollisionSphere::_TypeInfo);
  Actor* a = w.actor(b.script);
  eNode* kolizja = new eNode(eString("Kolizja"), a);
  a->begin();
  EXPECT_EQ(of<eCollisionSphere>(a, s)->bone, kolizja);
  prop(s, &eCollisionSphere::_TypeInfo, "bone")->setStringValue(b.text("tail"));
  EXPECT_EXIT(
      {
        consoleToStderr();
        w.actor(b.script)->begin();
      },
      testing::ExitedWithCode(1), "no bone or dummy named 'tail'\\.");
}

TEST_F(Collisions, HittingTheHero) {
  const int s = declare("s", &eCollisionSphere::_TypeInfo);
  Actor* a = run("a", {1, 2, 3});
  eCollisionSphere* g = of<eCollisionSphere>(a, s);
  eRefMsg hit(eString("hitHero"), new eFloat(7.9f));
  EXPECT_EQ(g->vhandler(&hit), 1);  // no hero: nothing
  static eRef<Hero> game = new Hero;
  ScriptGameLink withHero = scriptGameLink();
  withHero.getHero = [] { return static_cast<Actor*>(game.get()); };
  setScriptGameLink(withHero);
  g->vhandler(&hit);
  EXPECT_EQ(game->got, "death_type=0 decrease_energy_position=(1,2,3) decrease_energy=7 ");
  eRef<Hero> toucher = new Hero;
  g->setIsHeroCollision(2, toucher);
  g->vhandler(&hit);  // the hero that touched it goes first
  EXPECT_EQ(toucher->got, "death_type=0 decrease_energy_position=(1,2,3) decrease_energy=7 ");
  game = nullptr;
}

TEST_F(Collisions, QueriesTestActiveSolidGadgetsOrEveryOneWhenAsked) {
  const int s = declare("s", &eCollisionSphere::_TypeInfo);
  const int c = declare("c", &eCollisionCylinder::_TypeInfo);
  Actor* a = run("a", {0, 0, 0});
  eCollisionSphere* sphere = of<eCollisionSphere>(a, s);
  struct Case {
    const char* name;
    bool solid, all, active;
    int want;
  } cases[] = {
      {"solid", true, false, true, eIsectAction::kHit},    {"all asked", false, true, true, eIsectAction::kHit},
      {"neither", false, false, true, eIsectAction::kGoOn}, {"inactive", true, true, false, eIsectAction::kGoOn},
  };
  for (const Case& k : cases) {
    sphere->heroResponse = k.solid;
    sphere->enabled = k.active;
    eSphereIsectAction q;
    q.radius = 1;
    q.centre = {0, 0, 10.5f};  // the sphere's r is 10; the cylinder reaches z 5
    q.testAllCollisionGadgets = k.all;
    EXPECT_EQ(a->isectCollisions(q), k.want) << k.name;
  }
  // The cylinder gadget through the cylinder query.
  of<eCollisionCylinder>(a, c)->heroResponse = true;
  sphere->heroResponse = false;
  eCylinderIsectAction q;
  q.radius = 1;
  q.height = 2;
  q.position = {0, 0, 5.5f};
  EXPECT_EQ(a->isectCollisions(q), eIsectAction::kHit);
  q.position = {0, 12, 5.5f};
  EXPECT_EQ(a->isectCollisions(q), eIsectAction::kGoOn);
  // A new script brings new gadgets: the old ones leave the list.
  a->setScript(b.script);
  EXPECT_TRUE(a->collisions.isEmpty());
  q.position = {0, 0, 5.5f};
  EXPECT_EQ(a->isectCollisions(q), eIsectAction::kGoOn);
}

TEST_F(Collisions, GadgetsRunTheirOwnWorldQueries) {
  // Two actors whose broadphase boxes overlap; the other's sphere is not solid.
  b.misc("sphere.radius")->setFloatValue(10);
  const int s = declare("s", &eCollisionSphere::_TypeInfo);
  const int c = declare("c", &eCollisionCylinder::_TypeInfo);
  Actor* a = run("a", {0, 0, 0});
  run("other", {0, 0, 15});
  w.frame();
  eMsg isect("isect");
  eCollisionSphere* sphere = of<eCollisionSphere>(a, s);
  EXPECT_EQ(sphere->vhandler(&isect), 1);
  EXPECT_TRUE(sphere->getStatus(eString("anyWorldCollision"), nullptr));  // every gadget counts
  eCollisionCylinder* cyl = of<eCollisionCylinder>(a, c);
  cyl->vhandler(&isect);
  EXPECT_FALSE(cyl->anyWorldCollision);  // only solid ones: none
  // "isectAlways" queries on every update.
  sphere->anyWorldCollision = false;
  sphere->isectAlways = true;
  w.frame();
  EXPECT_TRUE(sphere->anyWorldCollision);
}

TEST_F(Collisions, QueriesNeedABroadphaseBox) {
  const int s = declare("s", &eCollisionSphere::_TypeInfo);
  prop(s, &eCollisionSphere::_TypeInfo, "isectAlways")->setBoolValue(true);
  Actor* a = w.actor(b.script);
  a->begin();
  a->launch();
  eCollisionSphere* g = of<eCollisionSphere>(a, s);
  const std::function<void()> cases[] = {
      [&] {
        eMsg isect("isect");
        g->vhandler(&isect);
      },
      [&] { w.frame(); },
  };
  for (const auto& c : cases)
    EXPECT_EXIT(
        {
          consoleToStderr();
          c();
        },
        testing::ExitedWithCode(1), "(\\.isect\\(\\)|isectAlways): alBox required\\.");
}

TEST_F(Collisions, MeshGadgetsStandForOneOfTheActorsMeshes) {
  const int m = declare("m", &eCollisionMesh::_TypeInfo);
  prop(m, &eCollisionMesh::_TypeInfo, "meshNameStartsWith")->setStringValue(b.text("floor"));
  Actor* a = w.actor(b.script);
  eTriMesh* other = isectKit::mesh(a, isectKit::floor(50));
  other->setName("roof");
  eTriMesh* floor = isectKit::mesh(a, isectKit::floor(0));
  floor->setName("floor01");
  w.frame();
  isectKit::ownBox(floor, {3, 0, 0}, 2);
  a->begin();
  a->launch();
  eCollisionMesh* g = of<eCollisionMesh>(a, m);
  EXPECT_EQ(g->mesh, floor);
  EXPECT_TRUE(floor->hasFlags(eTriMesh::kRefByChecker));
  // The mesh's box went to the actor: around the mesh box and the actor.
  EXPECT_EQ(floor->getALBox(), nullptr);
  ASSERT_NE(a->getALBox(), nullptr);
  const eBox3 box = a->getALBox()->getBounds();
  EXPECT_EQ(box.min, ePoint3(-2, -2, -2));
  EXPECT_EQ(box.max, ePoint3(8, 2, 2));

  // Plain queries skip the mesh; the gadget lets them test it.
  g->heroResponse = true;
  eSphereIsectAction q;
  q.radius = 1;
  q.centre = {0, 0, 0.5f};
  EXPECT_EQ(q.processMesh(floor), 1);
  EXPECT_EQ(a->isectCollisions(q), eIsectAction::kHit);
  EXPECT_TRUE(floor->hasFlags(eTriMesh::kRefByChecker));
  q.centre = {0, 0, 5};
  EXPECT_EQ(a->isectCollisions(q), eIsectAction::kGoOn);
  // The checker's mesh is walked as it is: not through the query's own mesh
  // step, with its filters and notification.
  struct MeshSteps : eSphereIsectAction {
    int isectMesh(eTriMesh* mesh) override {
      ++count;
      return eSphereIsectAction::isectMesh(mesh);
    }
    int count = 0;
  } steps;
  steps.radius = 1;
  steps.centre = {0, 0, 0.5f};
  EXPECT_EQ(a->isectCollisions(steps), eIsectAction::kHit);
  EXPECT_EQ(steps.count, 0);

  a->end();
  EXPECT_FALSE(floor->hasFlags(eTriMesh::kRefByChecker));
}

TEST_F(Collisions, MeshGadgetsFailWithoutTheirMesh) {
  const int m = declare("m", &eCollisionMesh::_TypeInfo);
  struct Case {
    const char* prop;
    const char* value;
    const char* message;
  } cases[] = {
      {"meshName", "hull", "no trimesh named : 'hull' found in actor '\\$/a' \\['R\\.def'\\]"},
      {"findFirst", nullptr, "findFirst: no trimesh found"},
  };
  for (const Case& c : cases) {
    A->properties.empty();
    Property* p = prop(m, &eCollisionMesh::_TypeInfo, c.prop);
    if (c.value)
      p->setStringValue(b.text(c.value));
    else
      p->setBoolValue(true);
    EXPECT_EXIT(
        {
          consoleToStderr();
          w.actor(b.script)->begin();
        },
        testing::ExitedWithCode(1), c.message);
  }
  // Two triangles without a box tree.
  A->properties.empty();
  prop(m, &eCollisionMesh::_TypeInfo, "findFirst")->setBoolValue(true);
  Actor* a = w.actor(b.script);
  eTriMesh* flat = isectKit::mesh(a, isectKit::floor(0));
  flat->setName("flat");
  flat->getGeoSet()->setABArray(nullptr);
  EXPECT_EXIT(
      {
        consoleToStderr();
        a->begin();
      },
      testing::ExitedWithCode(1), "mesh 'flat' has no ABB tree\\.");
}

TEST_F(Collisions, SwitchesAndTheActorsCollisionFlags) {
  Actor* plain = w.actor(b.script, "plain");
  EXPECT_EQ(plain->getChildrenCollisionFlags(), eNode::kNoCollision);  // the group's rule: no children

  const int s = declare("s", &eCollisionSphere::_TypeInfo);
  (void)s;
  Actor* a = w.actor(b.script);
  EXPECT_EQ(a->getNoCollisionFlags(), eNode::kNoCollision);
  a->begin();
  EXPECT_EQ(a->getNoCollisionFlags(), 0);  // a gadget makes the actor collide
  EXPECT_EQ(a->getChildrenCollisionFlags(), 0u);
  a->setNoCollisionFlags(32);
  EXPECT_EQ(a->getChildrenCollisionFlags(), 32u);

  ScriptBuilder sw("Switches");
  const int off = sw.gadget(sw.root(), "off", &eTurnCollisionOff::_TypeInfo);
  const int flags = sw.gadget(sw.root(), "flags", &eSetCollisionFlags::_TypeInfo);
  (void)off;
  std::unique_ptr<FeatureList> list(extractFeatures(&eSetCollisionFlags::_TypeInfo));
  EXPECT_EQ(list->findConst("NO_HERO")->data, 32);
  sw.prop(sw.root(), flags, "flags", static_cast<int>(list->findFeature("flags", FK_PROP)->data))->setIntValue(96);
  Actor* x = w.actor(sw.script, "x");
  eNode* child = new eNode(eString("child"), x);
  child->setNoCollisionFlags(0);
  isectKit::ownBox(child);
  x->begin();
  EXPECT_EQ(child->getNoCollisionFlags(), eNode::kNoCollision);
  EXPECT_EQ(child->getALBox(), nullptr);
  EXPECT_EQ(x->getNoCollisionFlags() & 0xFF, 96);
}

TEST_F(Collisions, TheActorsBoxFromItsScript) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, float>> props;
    ePoint3 size;  // 0: no box
  } cases[] = {
      {"cylinder", {{"cylinder.radius", 1}, {"cylinder.height", 2}}, {5, 5, 8}},
      {"sphere", {{"sphere.radius", 2}}, {6, 6, 6}},
      {"box", {{"box.x", 1}, {"box.y", 2}, {"box.z", 3}}, {1, 2, 3}},
      {"flat cylinder, no sphere", {{"cylinder.radius", 1}, {"cylinder.height", 0}}, {0, 0, 0}},
      {"box missing z", {{"box.x", 1}, {"box.y", 2}}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    ScriptBuilder s("Box");
    for (const auto& [name, v] : c.props) s.misc(name)->setFloatValue(v);
    Actor* a = w.actor(s.script);
    a->setPos({10, 20, 30});
    eNode* child = new eNode(eString("child"), a);
    isectKit::ownBox(child);
    w.frame();
    a->begin();
    if (c.size.x == 0) {
      EXPECT_EQ(a->getALBox(), nullptr) << c.name;
      EXPECT_NE(child->getALBox(), nullptr) << c.name;
      continue;
    }
    ASSERT_NE(a->getALBox(), nullptr) << c.name;
    const eBox3 box = a->getALBox()->getBounds();
    EXPECT_EQ(box.max - box.min, c.size) << c.name;
    EXPECT_EQ((box.max + box.min) * 0.5f, ePoint3(10, 20, 30)) << c.name;
    EXPECT_EQ(child->getALBox(), nullptr) << c.name;  // the actor's box alone stands for it
  }
}

}  // namespace
