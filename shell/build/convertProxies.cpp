#include "shell/build/convertProxies.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "engine/render/eMaterial.h"
#include "engine/scene/collision/eALBox.h"
#include "engine/scene/content/eProxy.h"
#include "engine/scene/eMultiTransform.h"
#include "engine/scene/geometry/eForest.h"
#include "engine/scene/geometry/ePhyTriMesh.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/console.h"
#include "foundation/eFormatted.h"
#include "foundation/eRnd.h"
#include "foundation/eTextFileReader.h"
#include "foundation/errors.h"
#include "foundation/unitByte.h"
#include "script/runtime/Actor.h"
#include "shell/build/groundColour.h"

namespace {

constexpr u32 kWhite = 0x00FFFFFF;
constexpr float kTraceReach = 500.0f;  // below and above the proxy
constexpr float kGroundLimit = 100.0f; // hits up to this far above are ground

// The four channels of a 0xRRGGBBAA word, 0..1.
void unpackRGBA(u32 word, float out[4]) {
  for (int i = 0; i < 4; ++i) out[i] = float((word >> (24 - 8 * i)) & 0xFF) / 255.0f;
}

eArray<eString> readList(const char* file) {
  eArray<eString> lines;
  appendListFromFile(lines, file);
  return lines;
}

// A progress dot per list entry, each entry's action run over root.
template <class Action, class... Extra>
void runList(eGroup* root, const eArray<eString>& lines, Extra... extra) {
  for (const eString& line : lines) {
    std::cout << "." << std::flush;
    Action action(line, extra...);
    root->traverse(action);
  }
  std::cout << "]" << eendl;
}

}  // namespace

// ---- eVerticalTraceNoCollisionOnly ----

int eVerticalTraceNoCollisionOnly::isectABNodesOfMesh(eTriMesh* mesh) {
  if (mesh->hasFlags(eTriMesh::kCollisionOnly)) return kGoOn;
  return eVerticalTrace::isectABNodesOfMesh(mesh);
}

// ---- ConvertProxyAction ----

ConvertProxyAction::ConvertProxyAction(const eString& line) : proxyName(eString::printf("%s.ar", *line)) {}

bool ConvertProxyAction::collect(eGroup* group, bool sameMask, eArray<eRef<eProxy>>& out, int& first) {
  out.empty();
  first = -1;
  for (int i = 0; i < group->numChildren(); ++i) {
    eNode* child = group->getIthChild(i);
    if (!child->instanceOf(&eProxy::_TypeInfo)) continue;
    auto* proxy = static_cast<eProxy*>(child);
    if (!(proxy->getTargetName() == proxyName)) continue;
    if (sameMask && first >= 0 && proxy->getVisMask() != group->getIthChild(first)->getVisMask()) continue;
    if (first < 0) first = i;
    // Counted before this list takes its own reference.
    if (proxy->getRefCount() > 1)
      warn("WARNING: %s: %s: _refCount = %i.\n", *proxyName, *proxy->getName(), int(proxy->getRefCount()));
    if (!proxy->isLoaded()) {
      dprintf("%s:%s: must be rosolved.\n", *proxyName, *proxy->getName());
      return false;
    }
    out.add(eRef<eProxy>(proxy));
  }
  return true;
}

void ConvertProxyAction::warn(const char* format, ...) {
  if (!newlinePrinted) {
    std::cout << "\n";
    newlinePrinted = true;
  }
  va_list args;
  va_start(args, format);
  eFormatted text(format, args);
  va_end(args);
  std::cout << text.text() << std::flush;
}

void ConvertProxyAction::retire(eProxy* proxy) {
  ePhyTriMesh::unrefPhysiqueBones(proxy);
  if (eGroup* parent = proxy->getParent()) parent->detachChild(proxy);
}

// ---- ConvertProxyToPX_OCC ----

int ConvertProxyToPX_OCC::action(eNode* node) {
  if (!node->instanceOf(&eGroup::_TypeInfo)) return kContinue;
  auto* group = static_cast<eGroup*>(node);
  // One multi-transform per visibility mask: each round takes the proxies
  // with the mask of the first one left.
  eArray<eRef<eProxy>> proxies;
  int first;
  while (collect(group, true, proxies, first) && !proxies.isEmpty()) convert(group, proxies, first);
  return kContinue;
}

void ConvertProxyToPX_OCC::convert(eGroup* group, eArray<eRef<eProxy>>& proxies, int first) {
  eProxy* lead = proxies[0].get();
  eRef<eMultiTransform> mx(new eMultiTransform);
  mx->setVisMask(lead->getVisMask());
  mx->setName(eString::printf("MX-%s/%i", *proxyName, counter++));
  mx->setMatrixCount(proxies.length());
  group->attachChild(mx.get(), first);
  mx->setFadeDistance(lead->getDegradationDistance());
  reattachChildren(mx.get(), lead);
  converted += proxies.length();
  for (int j = 0; j < proxies.length(); ++j) {
    eProxy* proxy = proxies[j].get();
    mx->setMatrix(j, proxy->getLocalSRP().toMatrix4());
    mx->setColor(j, groundColour(proxy->getWorldSRP().position));
    retire(proxy);
  }
  mx->preProcess();
}

u32 ConvertProxyToPX_OCC::groundColour(const ePoint3& p) {
  probe->setPos(p);
  eVerticalTraceNoCollisionOnly trace;
  trace.setBegin(p - ePoint3(0, 0, kTraceReach));
  trace.setEnd(p + ePoint3(0, 0, kTraceReach));
  trace.setMaxGroundValue(p.z + kGroundLimit);
  trace.setMinCeilValue(p.z + kGroundLimit);
  trace.iterateColliders(probe);
  const auto mesh = [](eGeometry* geo) {
    return geo && geo->instanceOf(&eTriMesh::_TypeInfo) ? static_cast<eTriMesh*>(geo) : nullptr;
  };
  if (trace.isGround() && trace.getIsGroundTriMesh() && mesh(trace.getGroundGeo()))
    return evalColorAtTri(mesh(trace.getGroundGeo()), trace.getGroundTriID(), trace.getGroundPoint());
  if (trace.isCeil() && trace.getIsCeilTriMesh() && mesh(trace.getCeilGeo()))
    return evalColorAtTri(mesh(trace.getCeilGeo()), trace.getCeilTriID(), trace.getCeilPoint());
  return kWhite;
}

u32 ConvertProxyToPX_OCC::evalColorAtTri(eTriMesh* mesh, int triangle, const ePoint3& point) {
  const eGeoSet* gs = mesh->getGeoSet();
  int c[3];
  gs->triCorners(u32(triangle), c);
  const eMatrix4 m = eIsectAction::placement(mesh).toMatrix4();
  const e3fXArray& pos = *gs->getPointArray();
  const ePoint3 a = m.xform43(pos[c[0]]), b = m.xform43(pos[c[1]]), cc = m.xform43(pos[c[2]]);
  const ePoint3 e0 = b - a, e1 = cc - a, e2 = point - a;
  const float d00 = e0 % e0, d01 = e0 % e1, d11 = e1 % e1, d20 = e2 % e0, d21 = e2 % e1;
  const float D = d00 * d11 - d01 * d01;
  const float wb = (d11 * d20 - d01 * d21) / D, wc = (d00 * d21 - d01 * d20) / D;
  const float w[3] = {1.0f - wb - wc, wb, wc};

  float vertex[4] = {1, 1, 1, 1};
  if (const eGeoArray<eRGBAColor>* colours = gs->getColorArray()) {
    for (float& v : vertex) v = 0.0f;
    for (int k = 0; k < 3; ++k) {
      const eRGBAColor& col = colours->data[c[k]];
      const u8 bytes[4] = {col.r, col.g, col.b, col.a};
      for (int i = 0; i < 4; ++i) vertex[i] += w[k] * float(bytes[i]) / 255.0f;
    }
  }

  float texel[4] = {1, 1, 1, 1};
  const eMaterial* material = mesh->getMaterial();
  if (material && material->getNumMaps() >= 2) {
    // The coordinates the second map is drawn with (set 1, else set 0).
    const int set = gs->getNumTexCoordArrays() > 1 && gs->getTexCoordArray(1) ? 1 : 0;
    if (const eGeoArray<ePoint2>* uv = gs->getTexCoordArray(set)) {
      float u = 0.0f, v = 0.0f;
      for (int k = 0; k < 3; ++k) {
        u += w[k] * uv->data[c[k]].x;
        v += w[k] * uv->data[c[k]].y;
      }
      unpackRGBA(eTexture_getPixel(material->getMap(1), u, v), texel);
    }
  }

  float rgb[3], hls[3];
  for (int i = 0; i < 3; ++i) rgb[i] = vertex[i] * (1.0f + texel[3] * (texel[i] - 1.0f));
  rgb2hls(hls, rgb);
  hls[1] = std::min(hls[1] + 0.05f + 0.05f * eRnd::ranf(), 1.0f);
  hls2rgb(rgb, hls);
  return u32(byteClamped(rgb[0])) | u32(byteClamped(rgb[1])) << 8 | u32(byteClamped(rgb[2])) << 16;
}

// ---- ConvertProxyToForest ----

int ConvertProxyToForest::action(eNode* node) {
  if (!node->instanceOf(&eGroup::_TypeInfo)) return kContinue;
  auto* group = static_cast<eGroup*>(node);
  eArray<eRef<eProxy>> proxies;
  int first;
  if (!collect(group, false, proxies, first) || proxies.isEmpty()) return kContinue;

  eRef<eForest> forest(new eForest);
  forest->setCount(proxies.length());
  if (forest->getCount() < proxies.length()) {
    if (!roomWarned)
      warn("WARNING: convertProxiesToForest: %s: the forest holds no tree records; its proxies stay as they are.\n",
           *proxyName);
    roomWarned = true;
    return kContinue;
  }
  forest->setName(eString::printf("FT-%s/%i", *proxyName, counter++));
  group->attachChild(forest.get(), first);
  reattachChildren(forest.get(), proxies[0].get());
  converted += proxies.length();
  for (int k = 0; k < proxies.length(); ++k) {
    eProxy* proxy = proxies[k].get();
    eForest::Tree& tree = forest->getTree(k);
    tree.srp = proxy->getWorldSRP();
    u32 words[2];
    if (forestMtlInfo(proxyName, proxy->getName(), words[0], words[1]))
      std::memcpy(tree.reserved, words, sizeof words);
    retire(proxy);
  }
  // seam: the lighting record keeps no lights on this platform; once eA3DEnv
  // holds an ambient colour and three directional lights, the walk up to the
  // scene through the environments fills them here.
  forest->getA3DEnv().setDefault();
  forest->preProcess(true);
  return kContinue;
}

bool forestMtlInfo(const eString& object, const eString& proxy, u32& ambient, u32& diffuse) {
  const int hash = proxy.findChar('#', 0);
  if (hash < 0) return false;
  // The info starts 13 characters past the "#"; a shorter name holds none.
  const char* info = *proxy + std::min(hash + 13, proxy.length());
  int a[3], d[3], usa;
  int read = std::sscanf(info, "a: (%i, %i, %i), d: (%i, %i, %i), usa: %i", &a[0], &a[1], &a[2], &d[0], &d[1],
                         &d[2], &usa);
  read = std::max(read, 0);
  bool ok = read == 7 && (usa == 0 || usa == 1);
  for (int i = 0; ok && i < 3; ++i) ok = a[i] >= 0 && a[i] <= 255 && d[i] >= 0 && d[i] <= 255;
  if (!ok) errorf("%s(%s): invalid mtl info format (%i params).", *object, *proxy, read);
  const auto word = [](const int* rgb) { return 0xFF000000u | u32(rgb[2]) << 16 | u32(rgb[1]) << 8 | u32(rgb[0]); };
  ambient = word(a);
  diffuse = word(d);
  return true;
}

// ---- The passes ----

void convertProxiesToPX_OCC(eGroup* root) {
  const eArray<eString> lines = readList(kPxSimpleOccList);
  eRef<Actor> owner(new Actor);
  owner->setName("ALBoxOwner");
  auto* probe = new eALBox(owner.get(), eBox3({-10, -10, -kTraceReach}, {10, 10, kTraceReach}));
  root->attachChild(owner.get(), -1);
  std::cout << "convertProxiesToGrass:  [" << std::flush;
  runList<ConvertProxyToPX_OCC>(root, lines, probe);
  root->detachChild(owner.get());
}

void convertProxiesToForest(eGroup* root) {
  const eArray<eString> lines = readList(kPxForestList);
  std::cout << "convertProxiesToForest: [" << std::flush;
  runList<ConvertProxyToForest>(root, lines);
}
