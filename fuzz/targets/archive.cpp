// Object archives (".ar"): any class of the registry may be the root or sit
// anywhere inside, so every registered class's record is reached. The input
// is read as the resource cache reads a scene archive (versions 139 to 149),
// then the cache hands out a deep copy of it, as for a second user.
#include <algorithm>

#include "engine/anim/eIKLimbSlaveCtrl.h"
#include "engine/anim/eMultiCtrl.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/eScene.h"
#include "engine/scene/eTransform.h"
#include "engine/scene/tests/heldArchives.h"
#include "engine/scene/collision/eZone.h"
#include "foundation/eArchive.h"
#include "foundation/eFactory.h"
#include "foundation/eMsg.h"
#include "foundation/eTypeInfo.h"
#include "foundation/tests/archive_bytes.h"
#include "fuzz/harness.h"
#include "fuzz/particleSeeds.h"
#include "game/camera/eFollowCameraCtrl.h"
#include "game/camera/ePathCamCtrl.h"
#include "game/camera/tests/cameraKit.h"
#include "script/runtime/Actor.h"
#include "ui/text/eFont.h"

namespace {

fuzz::Input current;

eRef<eRefCounter> loadCurrent(const char*) {
  eArchive::MemoryBlock block{0, current.data(), u32(current.size())};
  eArchive ar;
  ar.load(block.name());
  ar.loadBegin(eScene::AR_VERSION_MINIMAL, eScene::AR_VERSION_CURRENT, false);
  eRefCounter* root = nullptr;
  ar.serializeObject(root);
  ar.loadClose();
  return root;
}

void one(fuzz::Input in) {
  current = in;
  eRef<eRefCounter> first = theFactory.get("fuzz.ar", loadCurrent);
  eRef<eRefCounter> copy = theFactory.clone("fuzz.ar", loadCurrent);
}

fuzz::Bytes save(eObject* root, int version) {
  eArchive ar;
  ar.saveBegin(version, false);
  ar.serializeObject(root);
  ar.saveClose();
  return fuzz::Bytes(ar.data(), ar.data() + ar.size());
}

eBox3 box(float lo, float hi) { return {{lo, lo, lo}, {hi, hi, hi}}; }

// A small level: groups, transforms and pivots, boxes of level geometry and of
// an actor in the broadphase, a zone with its sensor, and names that share
// buffers.
eRef<eScene> level() {
  eRef<eScene> scene(new eScene);
  scene->text1 = "level";
  eGroup* props = new eGroup("props", scene);
  eTransform* crate = new eTransform;
  crate->setName("crate");
  props->attachChild(crate, -1);
  new eALBox(crate, box(0, 1));
  ePivot* lift = new ePivot;
  lift->setName(scene->text1);
  scene->attachChild(lift, -1);
  new eALBox(lift, box(0.5f, 2));
  Actor* hero = new Actor;
  hero->setName("hero");
  scene->attachChild(hero, -1);
  new eALBox(hero, box(-1, 1));
  eBoxZone* zone = new eBoxZone(box(-5, 5));
  scene->attachChild(zone, -1);
  scene->getVisMgr().nodes.add(props);
  return scene;
}

void seeds(fuzz::Seeds& out) {
  for (int version : {eScene::AR_VERSION_MINIMAL, 140, 147, eScene::AR_VERSION_CURRENT}) {
    fuzz::attempt([&] {
      out.seed("level-" + std::to_string(version), save(level(), version));
      delete new eScene;
    });
  }
  // A placed camera with its path controller, and a camera zone's packet with a hint.
  fuzz::attempt([&] {
    eRef<eScene> scene(new eScene);
    eCamera* cam = new eCamera;
    scene->attachChild(cam, -1);
    cam->attachCtrl(new ePathCamCtrl(cam));
    out.seed("placed-camera", save(scene, eScene::AR_VERSION_CURRENT));
    eRef<eCameraZonePacket> zone(new eCameraZonePacket);
    zone->hintMode = 2;
    out.seed("camera-zone", save(zone, eScene::AR_VERSION_CURRENT));
    scene = nullptr;
    delete new eScene;
  });
  // Fixed findings. A box identifier near INT_MAX, reached through a zone's sensor.
  ArBytes sensor;
  sensor.header(149, 1).object(eALZoneSensor_ClassID).u32(1).u32(1).u32(0).u32(0x7FFFFFFF);
  for (int end = 0; end < 6; ++end) sensor.f32(0).u32(u32(end & 1) << 16).u32(0).u32(0);
  out.regression("box-id-overflow", sensor.u32(0).u32(0).v);
  // A multi-controller that is its own child (entry 0 again).
  out.regression("holds-itself", ArBytes().header(149, 1).object(eMultiCtrl0_ClassID).u32(1).u32(2).v);
  // A limb chain whose spare reference counts the chain itself.
  ArBytes chain;
  chain.header(149, 1).object(eIKLimbChainProxy_ClassID);
  for (int i = 0; i < 8; ++i) chain.f32(0);
  chain.v.push_back(0);
  out.regression("limb-chain-counts-itself", chain.u32(1).u32(2).v);
  // A box's edge whose link names box 2^31 - 2 (its code, -2^31, negated).
  fuzz::attempt([&] {
    eRef<eScene> scene(new eScene);
    eNode* n = new eNode("n", scene);
    new eALBox(n, {{7.5f, 7.5f, 7.5f}, {8, 8, 8}});
    fuzz::Bytes bytes = save(scene, 149);
    // x minimum: 7.5, box 0, kind 0, axis 0, after the head (-1), before its maximum (2).
    const u8 edge[] = {0, 0, 0xF0, 0x40, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(edge), std::end(edge));
    if (at != bytes.end()) at[12] = 0, at[15] = 0x80;  // 0x80000000
    out.regression("link-code-min", bytes);
    scene = nullptr;
    delete new eScene;
  });
  // A group whose one child is null.
  fuzz::attempt([&] {
    fuzz::Bytes group = save(eRef<eGroup>(new eGroup("g", nullptr)), 149);
    group.erase(group.end() - 4, group.end());
    out.regression("null-child", ArBytes{group}.u32(1).u32(1).v);
  });
  // A scene name the scene drops after reading it, referred to again by a portal.
  fuzz::attempt([&] {
    eRef<eScene> scene = level();
    scene->setName("hall");
    ePortal portal;
    portal.name = scene->getName();
    scene->portals.add(portal);
    out.regression("dropped-string", save(scene, 149));
    scene = nullptr;
    delete new eScene;
  });
  // Records that read a reference only to let go of it, or count a chain,
  // naming the object they are read in (entry 0): freed under the caller, or
  // a loop never freed.
  fuzz::attempt([&] {
    for (const heldArchives::Archive& a : heldArchives::all()) out.regression(a.what, a.bytes);
    out.regression("path-camera-drops-itself", cameraKit::pathCtrlDroppingItself());
    delete new eScene;
  });
  out.regression("message-carries-itself", ArBytes().header(149, 2).object(eRefMsg_ClassID).str("m").u32(1).u32(2).v);
  // A message's sender made for it alone: nothing would hold it.
  out.regression("sender-made-for-it-alone",
                 ArBytes().header(149, 3).object(eMsg_ClassID).str("m").object(eInt_ClassID).u32(5).v);
  // A real font (the built-in digits) and the fonts it refuses: more than 256
  // glyphs, codes out of order.
  if (const eFontImage& digits = builtInFonts().digits; digits.data) {
    const fuzz::Bytes font(digits.data, digits.data + digits.size);
    out.seed("font-digits", font);
    fuzz::Bytes many = font;
    many[many.size() - 4] = 44, many[many.size() - 3] = 1;  // 300
    out.regression("font-300-glyphs", many);
    fuzz::Bytes unsorted = font;
    const size_t table = font.size() - 4 - eFont::kTableBytes;
    std::swap_ranges(unsorted.begin() + long(table), unsorted.begin() + long(table) + 4,
                     unsorted.begin() + long(table) + 24);
    out.regression("font-codes-unsorted", unsorted);
  }
  // The particle effects, fields and controllers, and the refused curves.
  particleSeeds::add(out);
  // One archive per registered class, its default object as the root.
  for (eTypeInfo* type : *eTypeInfo::_RegisteredTypeInfos) {
    if (type->getUID() == eTypeInfo::kNoUID || !type->newObject) continue;
    fuzz::attempt([&] {
      eObject* o = type->newObject();
      if (!o) return;
      fuzz::Bytes bytes = save(o, eScene::AR_VERSION_CURRENT);
      if (o->instanceOf(&eRefCounter::_TypeInfo)) eRef<eRefCounter> release(static_cast<eRefCounter*>(o));
      else delete o;
      out.seed(std::string("class-") + type->getName(), bytes);
    });
  }
}

}  // namespace

FUZZ_TARGET("archive", seeds, one)
