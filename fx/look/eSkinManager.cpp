#include "fx/look/eSkinManager.h"

#include <iostream>
#include <string>

#include "app/eMPGame.h"
#include "engine/render/eBitmap.h"
#include "engine/scene/eKeyToggles.h"
#include "foundation/eFS.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/saturatedInt.h"
#include "script/runtime/Actor.h"

E_REGISTER(eSkinManagerBase, Gadget, 0x5012116);
E_REGISTER(eSkinManager, eSkinManagerBase, 0x5012117);

namespace {

void switchKeyOn(int key) {
  if (!eisKeyToggled(key)) esetKeyToggleCount(key, static_cast<unsigned char>(egetKeyToggleCount(key) + 1));
}

}  // namespace

// ---- eSkinManagerBase ----

void eSkinManagerBase::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  collectMaterials();
}

int eSkinManagerBase::action(eNode* node) {
  if (!node->instanceOf(&eTriMesh::_TypeInfo)) return kContinue;
  eTriMesh* mesh = static_cast<eTriMesh*>(node);
  eMaterial* material = mesh->getMaterial();
  if (!material) return kContinue;
  for (int e = 0; e < entries.length(); ++e)
    if (entries[e].materials[0] == material) {
      Entry shared = entries[e];
      shared.mesh = mesh;
      entries.add(shared);
      return kContinue;
    }
  if (!isMaterialReplacable(material)) return kContinue;
  Entry entry{mesh, {}};
  entry.materials[0] = material;
  for (int k = 1; k < getNumSkins() && k < kMaxSkins; ++k) entry.materials[k] = cloneMaterial(material, k);
  entries.add(entry);
  return kContinue;
}

void eSkinManagerBase::collectMaterials() {
  actor->traverse(*this);
  if (entries.length() > 0) return;
  switchKeyOn('T');
  switchKeyOn('A');
  actor->dump(std::clog, 0);
  error("skin texture not found. see 'actor dump' in log for details.");
}

bool eSkinManagerBase::isMaterialReplacable(eMaterial* material) {
  for (int i = 0; i < material->getNumMaps(); ++i)
    if (eTexture* t = material->getMap(i); t && isTextureReplacable(t)) return true;
  return false;
}

eMaterial* eSkinManagerBase::cloneMaterial(eMaterial* material, int k) {
  eCloner cloner;
  eMaterial* copy = cloner.clone(material);
  for (int i = 0; i < copy->getNumMaps(); ++i) {
    eTexture* map = copy->getMap(i);
    if (!map || !isTextureReplacable(map)) continue;
    eCloner textureCloner;
    eRef<eTexture> texture = textureCloner.clone(map);
    eRef<eBitmap> image = new eBitmap;
    image->name = convertName(map->getTexImage() ? map->getTexImage()->name : eString(), k);
    texture->bitmap = image;
    copy->maps[i] = texture;
  }
  return copy;
}

void eSkinManagerBase::changeMaterials(int i) {
  if (i < 0 || i >= getNumSkins() || i >= kMaxSkins) {
    if (entries.length() == 0) return;
    warn("skin %i does not exist (%i skins); skin 0 is worn.", i, getNumSkins());
    i = 0;
  }
  for (Entry& e : entries) e.mesh->setMaterial(e.materials[i]);
}

void eSkinManagerBase::processTraverseMsg(eTraverseMsg* msg) {
  if (!msg->action) return;
  for (Entry& e : entries) {
    eRef<eMaterial> own = e.mesh->getMaterial();
    for (int k = 0; k < getNumSkins() && k < kMaxSkins; ++k) {
      if (!e.materials[k]) continue;
      e.mesh->setMaterial(e.materials[k]);
      e.mesh->traverse(*msg->action);
    }
    e.mesh->setMaterial(own);
  }
}

int eSkinManagerBase::handler(eObject* self, eMsg* msg) {
  if (msg->instanceOf(&eTraverseMsg::_TypeInfo) && msg->equals("traverse") && self) {
    static_cast<eSkinManagerBase*>(static_cast<Gadget*>(self))->processTraverseMsg(static_cast<eTraverseMsg*>(msg));
    return 1;
  }
  return Gadget::handler(self, msg);
}

// ---- eSkinManager ----

void eSkinManager::begin(Actor* a, State* s) {
  eSkinManagerBase::begin(a, s);
  const int i = theMPGame.namedViewportIndex(a);
  if (i >= 0) changeMaterials(i);
}

void eSkinManager::collectMaterials() {
  if (numSkins <= 1) return;
  if (numSkins > kMaxSkins) error("Too many skins - %i (max %i).", numSkins, kMaxSkins);
  eSkinManagerBase::collectMaterials();
}

bool eSkinManager::isTextureReplacable(eTexture* texture) {
  const eBitmap* image = texture->getTexImage();
  if (!image) return false;
  const eString path = eFS::standardizeFilePath(image->name, eFS::KEEP_CASE);
  if (textureName.isEmpty()) return stristr(*path, "\\skin1\\") != nullptr;
  return strimatch(*path, *(eString("*") + textureName));
}

eString eSkinManager::convertName(const eString& name, int k) {
  if (textureName.isEmpty()) {
    std::string path = *eFS::standardizeFilePath(name, eFS::KEEP_CASE);
    const char* at = stristr(path.c_str(), "\\skin1\\");
    if (!at) return eString(path.c_str());
    const size_t pos = static_cast<size_t>(at - path.c_str());
    path.replace(pos, 7, *eString::printf("\\skin%i\\", k + 1));
    return eString(path.c_str());
  }
  const std::string text = *name;
  const size_t dot = text.find('.');
  if (dot == std::string::npos) error("<%s> is invalid bitmap name.", *name);
  return eString((text.substr(0, dot) + std::to_string(k + 1) + text.substr(dot)).c_str());
}

E_FEATURES(kSkinManagerFeatures)
  E_SPROP("textureName", eSkinManager, textureName, ""),
  E_IPROP("numSkins", eSkinManager, numSkins, eSkinManagerBase::kMaxSkins),
  E_SIMPLE_PROC("changeMaterials", eSkinManager, changeMaterials),
  E_MSG("setModel", eInt),
E_FEATURES_END

int eSkinManager::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kSkinManagerFeatures, self, eSkinManagerBase::handler);
  if (msg->equals("setModel") && self) {
    eRefCounter* param = paramOf(msg);
    int skin = 0;
    if (const eInt* i = objectAs<eInt>(param))
      skin = i->value;
    else if (const eFloat* f = objectAs<eFloat>(param))
      skin = saturatedInt(f->value);
    static_cast<eSkinManager*>(static_cast<Gadget*>(self))->changeMaterials(skin);
    return 1;
  }
  return eSkinManagerBase::handler(self, msg);
}
