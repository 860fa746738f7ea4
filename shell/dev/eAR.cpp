#include "shell/dev/eAR.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include "app/eApplication.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eEnvironment.h"
#include "engine/render/eLight.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eMaterialState.h"
#include "engine/render/eObserver.h"
#include "engine/render/eOrtho2D.h"
#include "engine/scene/content/compileScene.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/content/eXRef.h"
#include "engine/scene/eScene.h"
#include "engine/scene/ePivot.h"
#include "engine/scene/geometry/eGeoArray.h"
#include "engine/scene/geometry/eGeoSet.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/angleUnits.h"
#include "foundation/eArchive.h"
#include "foundation/eCloner.h"
#include "foundation/eRnd.h"
#include "foundation/errors.h"
#include "script/runtime/Actor.h"
#include "sdk/host/options.h"

namespace {

constexpr host::Option kOptions[] = {
    {"-benchmark", true, "benchmark: a grid of copies of one object (\"-benchmark=N\": N rows)"},
    {"-plane", false, "a checkerboard test plane in the level"},
    {"-savetex", false, "(no effect)"},
    {"-tri", false, "a large checkerboard test box under the level"},
    {"-bgg", false, "grey background"},
    {"-bgb", false, "black background"},
    {"-d", false, "print the loaded scene's tree"},
    {"-dn", false, "send the key U after the load"},
    {"-a3dtest", false, "lighting test: the level under three test lights"},
    {"-esl", false, "an eye-space light on the camera"},
    {"-ga0", false, "black global ambient"},
    {"-ga1", false, "grey global ambient"},
    {"-rmtl", false, "remove every material"},
    {"-fluffy", false, "(no effect)"},
};
constexpr host::OptionTable kTable{"eAR", kOptions};

// The rig's checkerboard material: 32 x 32 texels in cells of 4 x 4, white
// and black.
eMaterial* checkerMaterial(eBitmap::BitmapFormat format) {
  return new eMaterial(new eCheckerboard(32, 32, 4, 4, format, 0xFFFFFFFF, 0xFF000000));
}

eDirectionalLight* directionalLight(const char* name, const ePoint3& direction, const ePoint4& diffuse,
                                    const ePoint4& ambient) {
  eDirectionalLight* light = new eDirectionalLight;
  light->setName(eString(name));
  light->direction = direction;
  light->diffuse = diffuse;
  light->ambient = ambient;
  return light;
}

// The first node of the subtree (depth first, root included) of that class.
eNode* firstOf(eNode* root, const eTypeInfo* type) {
  if (!root) return nullptr;
  if (root->instanceOf(type)) return root;
  if (!root->instanceOf(&eGroup::_TypeInfo)) return nullptr;
  eGroup* g = static_cast<eGroup*>(root);
  for (int i = 0; i < g->numChildren(); ++i)
    if (eNode* n = firstOf(g->getIthChild(i), type)) return n;
  return nullptr;
}

// The first group below the root (depth first) that is no camera.
eGroup* firstPlainGroup(eGroup* root) {
  for (int i = 0; i < root->numChildren(); ++i) {
    eNode* n = root->getIthChild(i);
    if (!n || !n->instanceOf(&eGroup::_TypeInfo)) continue;
    if (!n->instanceOf(&eObserver::_TypeInfo)) return static_cast<eGroup*>(n);
    if (eGroup* g = firstPlainGroup(static_cast<eGroup*>(n))) return g;
  }
  return nullptr;
}

void detachNamed(eGroup* root, const char* name) {
  if (eNode* n = root->findNode(eString(name))) n->detach();
}

bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

}  // namespace

const host::OptionTable& eAR::optionTable() { return kTable; }

eScene* eAR::scene() const { return application ? application->getScene() : nullptr; }

bool eAR::parseOption(const eString& option) {
  const char* o = *option;
  if (std::strncmp(o, "-benchmark", 10) == 0) {
    benchmark = std::strncmp(o, "-benchmark=", 11) == 0 ? std::atoi(o + 11) : 1;
    return true;
  }
  struct Flag {
    const char* name;
    bool eAR::*flag;
  };
  static const Flag kFlags[] = {
      {"-plane", &eAR::plane},          {"-savetex", &eAR::saveTextures}, {"-tri", &eAR::tri},
      {"-bgg", &eAR::greyBackground},   {"-bgb", &eAR::blackBackground},  {"-d", &eAR::dumpScene},
      {"-dn", &eAR::sendKeyU},          {"-a3dtest", &eAR::lightingTest}, {"-esl", &eAR::eyeSpaceLight},
      {"-ga0", &eAR::blackAmbient},     {"-ga1", &eAR::greyAmbient},      {"-rmtl", &eAR::removeMaterials},
  };
  for (const Flag& f : kFlags)
    if (std::strcmp(o, f.name) == 0) {
      this->*f.flag = true;
      return true;
    }
  return std::strcmp(o, "-fluffy") == 0;
}

void eAR::postLoadLevel(const char* name) {
  eScene* s = scene();
  if (!s) return;
  auto background = [s](float v) { s->background[0] = s->background[1] = s->background[2] = v; };
  if (greyBackground) background(0.5f);
  if (blackBackground) background(0.0f);
  if (plane) {
    eMaterial* m = checkerMaterial(static_cast<eBitmap::BitmapFormat>(3));
    eMaterialState* state = new eMaterialState;
    state->setA3DEnabled(false);
    m->setMaterialState(state);
    egeo::Plane* p = new egeo::Plane(eString("Plane01"), nullptr, m, 1024, 1024, true, 1, egeo::Z_AXIS);
    p->stripify();
    eGroup* env = s->findNode(eString("global_env")) ? findGlobalEnvIfPresentOrGetScene() : s;
    env->attachChild(p, -1);
  }
  if (tri) {
    eMaterial* m = checkerMaterial(static_cast<eBitmap::BitmapFormat>(4));
    m->setTwoSided(true);
    eTransform* t = new eTransform(eString("Tri01Transform"), nullptr);
    t->setPos(ePoint3(0, -40, 0));
    egeo::Box* box = new egeo::Box(eString("Tri01"), t, m, eBox3({-10000, -1000, -20000}, {10000, 10, 20000}));
    convertOverallColorToPerVertexColor(box, ePoint4(1, 1, 1, 1));
    eGroup* env = s->findNode(eString("global_env")) ? findGlobalEnvIfPresentOrGetScene() : s;
    env->attachChild(t, -1);
  }
  if (benchmark > 0) prepareBenchmark(name);
  if (dumpScene) s->dump(std::clog, 0);
  if (sendKeyU && application) application->onKey(0x55);
}

void eAR::preCompileScene() {
  eScene* s = scene();
  if (!s) return;
  auto ambient = [s](float v) {
    s->globalAmbient[0] = s->globalAmbient[1] = s->globalAmbient[2] = v;
    s->globalAmbient[3] = 1.0f;
  };
  if (blackAmbient) ambient(0.0f);
  if (greyAmbient) ambient(0.5f);
  if (eyeSpaceLight && application) {
    eObserver* camera = application->getObserver();
    eGroup* parent = camera ? camera->getParent() : nullptr;
    if (parent && parent->instanceOf(&eEnvironment::_TypeInfo)) {
      eEnvironment* env = static_cast<eEnvironment*>(parent);
      if (env->lights.length() < 3) {
        eDirectionalLight* light =
            directionalLight("eyespace light", ePoint3(0, 0.2f, 1.0f), ePoint4(0.3f, 0.3f, 0.3f, 1.0f), ePoint4(1, 1, 1, 1));
        env->lights.add(light);
        camera->attachChild(light, -1);
      }
    }
  }
  if (lightingTest) configureScope();
  if (removeMaterials) {
    Action strip;
    s->traverse(strip);
  }
}

int eAR::Action::action(eNode* node) {
  if (node->instanceOf(&eGeometry::_TypeInfo)) static_cast<eGeometry*>(node)->setMaterial(nullptr);
  if (node->instanceOf(&eXRefManager::_TypeInfo))
    for (const eRef<eXRefTarget>& target : static_cast<eXRefManager*>(node)->getTargets())
      if (eScene* scene = target->getScene()) {
        Action inner;
        scene->traverse(inner);
      }
  return kContinue;
}

int eAR::DisableEnvironments::action(eNode* node) {
  if (node->instanceOf(&eEnvironment::_TypeInfo)) {
    eEnvironment* env = static_cast<eEnvironment*>(node);
    eGroup* parent = env->getParent();
    if (!parent) return kContinue;
    int at = parent->indexOfChild(env);
    while (env->numChildren() > 0) {
      eRef<eNode> child = env->getIthChild(0);
      env->detachChild(child);
      parent->attachChild(child, at++);
    }
    return kDetach;
  }
  if (node->instanceOf(&eTriMesh::_TypeInfo)) {
    eTriMesh* mesh = static_cast<eTriMesh*>(node);
    eMaterialState* state = mesh->getMaterial() ? mesh->getMaterial()->getMaterialState() : nullptr;
    if (state) state->setA3DEnabled(true);
    if (eGeoSet* geo = mesh->getGeoSet())
      if (eGeoArray<eRGBAColor>* colours = geo->getColorArray())
        for (int i = 0; i < colours->count; ++i) colours->data[i] = eRGBAColor{0, 0, 0, 255};
    if (state) state->diffuse = ePoint4(0, 0, 0, 1);
  }
  return kContinue;
}

void eAR::configureScope() {
  eScene* s = scene();
  if (!s) return;
  DisableEnvironments dissolve;
  s->traverse(dissolve);
  eRef<eEnvironment> env = new eEnvironment(eString("$main-env"));
  s->attachChild(env, 0);
  for (int i = 1; i < s->numChildren();) {
    eRef<eNode> n = s->getIthChild(i);
    if (n->instanceOf(&eObserver::_TypeInfo) || n->instanceOf(&eOrtho2D::_TypeInfo) ||
        n->instanceOf(&eEnvironment::_TypeInfo)) {
      ++i;
      continue;
    }
    s->detachChild(n);
    env->attachChild(n, -1);
  }
  const ePoint4 black(0, 0, 0, 1);
  eRef<eDirectionalLight> one =
      directionalLight("worldspace light #1", ePoint3(1.0f, 0.0f, 0.3f), ePoint4(0.7f, 0.7f, 0.7f, 1), black);
  eRef<eDirectionalLight> two =
      directionalLight("worldspace light #2", ePoint3(0.0f, -1.0f, 0.3f), ePoint4(0.0f, 0.0f, 0.5f, 1), black);
  eRef<eDirectionalLight> eye =
      directionalLight("eyespace light", ePoint3(0.0f, 0.2f, 1.0f), ePoint4(0.4f, 0.4f, 0.3f, 1), black);
  env->attachChild(one, -1);
  env->attachChild(two, -1);
  env->lights.add(one);
  env->lights.add(two);
  env->lights.add(eye);
  env->emissive = ePoint4(0.5f, 0.5f, 0.5f, 1.0f);
  if (eObserver* camera = application->getObserver()) camera->attachChild(eye, -1);
}

eAR::Grid eAR::gridFor(const char* name, int benchmark) {
  // Benchmark 18 on the empty level makes no copies.
  if (std::strcmp(name, "empty") == 0) return {0, benchmark == 18 ? -1 : benchmark - 1, 1, 5, 128.0f, 10.0f};
  if (std::strcmp(name, "medal") == 0) return {-10, 10, 5, 21, 1024.0f, 0.5f};
  struct Row {
    const char* part;
    int xmin, xmax;
  };
  static const Row kRows[] = {{"szczur", -5, 6}, {"nowy_zub", -7, 8}, {"zub", -6, 7},
                              {"bobr", -8, 8},   {"ptak", -10, 10},   {"jezozwierz", -6, 6}};
  Grid g{-11, 10, 0, benchmark - 1, 128.0f, 1.0f};
  for (const Row& r : kRows)
    if (contains(name, r.part)) {
      g.xmin = r.xmin;
      g.xmax = r.xmax;
      break;
    }
  if (contains(name, "drzewo")) {
    g.spacing = 1024.0f;
    g.xmin = -10;
  }
  return g;
}

void eAR::prepareBenchmark(const char* name) {
  eScene* s = scene();
  if (!s) return;
  const Grid grid = gridFor(name, benchmark);
  eRef<eNode> templ;
  if (std::strcmp(name, "empty") == 0) {
    eArchive ar;
    templ = static_cast<eNode*>(ar.load("particle\\torch.ar", 139, 149, false));
    if (eObserver* camera = application->getObserver()) camera->setPos(ePoint3(0, -600, 0));
  } else if (std::strcmp(name, "medal") == 0) {
    templ = s->findNode(eString("billboard"));
    if (templ) {
      if (templ->instanceOf(&eGroup::_TypeInfo)) turnCollisionOff(static_cast<eGroup*>(templ.get()), false, true);
      templ->detach();
      if (templ->instanceOf(&eTransform::_TypeInfo)) {
        eTransform* t = static_cast<eTransform*>(templ.get());
        eSRP srp = t->getLocalSRP();
        srp.scale = 10.0f;
        t->setLocalSRP(srp);
      }
    }
  } else {
    templ = firstOf(s, &Actor::_TypeInfo);
    if (!templ) templ = firstPlainGroup(s);
    if (!templ) {
      eGroup* group = new eGroup(eString("group"), nullptr);
      s->attachChild(group, -1);
      for (int i = 0; i < s->numChildren();) {
        eRef<eNode> n = s->getIthChild(i);
        if (n->instanceOf(&eTriMesh::_TypeInfo)) {
          s->detachChild(n);
          group->attachChild(n, -1);
        } else {
          ++i;
        }
      }
      if (group->numChildren() == 0) {
        s->dump(std::clog, 0);
        errorf("benchmark: %s Actor or eGroup not found.", name);
      }
      templ = group;
    }
    eGroup* t = static_cast<eGroup*>(templ.get());
    turnCollisionOff(t, false, true);
    templ->detach();
    detachNamed(t, "Box01");
    // The extras of the first row of the grid table the name matches.
    auto fixSphere = [&templ] {
      templ->setSphBoundStatic(true);
      templ->setSphBound(eSphere(ePoint3(0, 0, 0), 128.0f));
    };
    if (contains(name, "szczur")) {
    } else if (contains(name, "nowy_zub")) {
      s->dump(std::clog, 0);
      fixSphere();
    } else if (contains(name, "zub")) {
      std::printf("zub: %s\n", name);
      s->dump(std::clog, 0);
      for (const char* part : {"angel_wings / wings", "butla01 / 3 - Default", "Zub-shadow / main",
                               "Loft01 / aqualung 2", "Patch02 / 3 - Default", "Patch01 / 3 - Default"})
        detachNamed(t, part);
      fixSphere();
    } else if (contains(name, "bobr")) {
    } else if (contains(name, "ptak")) {
      std::printf("ptak: %s\n", name);
    } else if (contains(name, "jezozwierz")) {
      std::printf("jazozwierz: %s\n", name);
    } else {
      std::printf("bobr: %s\n", name);
    }
  }
  if (templ) {
    static int track = 0;
    eGroup* copies = new eGroup(eString("paprotki"), nullptr);
    s->attachChild(copies, -1);
    for (int x = grid.xmin; x < grid.xmax; ++x)
      for (int y = grid.ymin; y <= grid.ymax; ++y) {
        eTransform* at = new eTransform(eString("yet another paprotka"), nullptr);
        at->setLocalSRP(eSRP(eQuat(0, 0, 0, 1),
                             ePoint3(x * grid.spacing * grid.scale, y * grid.spacing * grid.scale, 0), grid.scale));
        eCloner cloner;
        eNode* copy = cloner.clone(templ.get());
        if (copy->instanceOf(&ePivot::_TypeInfo)) {
          ePivot* pivot = static_cast<ePivot*>(copy);
          if (pivot->numTracks() > 0) {
            eRnd::randomSeed = eRnd::randomSeed * 0x343FDu + 0x269EC3u;
            const float offset = static_cast<float>(eRnd::randomSeed / 4294967296.0) * 100.0f;
            pivot->getPlayer().play(track++ % pivot->numTracks(), 0.0f, offset, 0.0f);
            pivot->setFlags(0x10000, false);
          }
        }
        at->attachChild(copy, -1);
        copies->attachChild(at, -1);
      }
    s->attachChild(templ, -1);
  }
  eProxy* hero = new eProxy;
  hero->setName(eString("zub01"));
  hero->setCategory(1);
  const float d = -0.7f * 8000.0f * grid.scale;
  // 0xA000 of a turn about Z: 225 degrees.
  const float h = 0xA000 / 2 * 2.0f * ePI / 65536.0f;
  const eSRP srp(eQuat(0, 0, std::sin(h), std::cos(h)), ePoint3(d, d, 0), 1.0f);
  hero->setLocalSRP(srp);
  hero->setWorldSRP(srp);
  s->attachChild(hero, -1);
}
