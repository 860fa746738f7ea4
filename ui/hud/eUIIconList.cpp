#include "ui/hud/eUIIconList.h"

#include "engine/scene/content/compileScene.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/natives/eEnumMsg.h"

E_REGISTER(eUIIconList, eUIItemBase, 0x23072007);

eUIIconList::eUIIconList() = default;
eUIIconList::~eUIIconList() = default;

void eUIIconList::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  node->setName(eString("eUIIconList"));
  materials.empty();
  for (int n = 1; n <= numIcons; ++n) {
    const eString name = eString("\\menu\\UserInterface\\Common\\") + iconFilePrefix + eString::printf("%i.tga", n);
    materials.add(createMaterial(*name, eMaterial::TM_BLEND, eTexture::WRAP_CLAMP, false));
  }
  iconNode = new eTransform(eString("IconList xform"), nullptr);
  iconNode->setPos(ePoint3(iconPos.x, iconPos.y, 0.0f));
  iconNode->dirtySphBound();
  quad = createMeshWH(static_cast<eMaterial*>(nullptr), iconSize.x, iconSize.y);
  iconNode->attachChild(quad, -1);
  compileScene(iconNode);
}

void eUIIconList::showIcon(int n) {
  if (!quad) return;
  if (n < 1 || n > materials.length()) {
    warn("showIcon(%d): there are pictures 1 to %d only.", n, materials.length());
    return;
  }
  quad->setMaterial(materials[n - 1]);
  if (iconNode->getParent() != node.get()) iconNode->attachTo(node, -1);
}

void eUIIconList::hideIcon() {
  if (!quad) return;
  quad->setMaterial(nullptr);
  iconNode->detach();
}

void eUIIconList::restart() {
  eUIItemBase::restart();
  hideIcon();
  show();
}

E_FEATURES(kIconListFeatures)
  E_SPROP("iconFilePrefix", eUIIconList, iconFilePrefix, ""),
  E_IPROP("numIcons", eUIIconList, numIcons, 0),
  E_FPROP("iconPos.x", eUIIconList, iconPos.x, 0.0f),
  E_FPROP("iconPos.y", eUIIconList, iconPos.y, 0.0f),
  E_FPROP("iconSize.x", eUIIconList, iconSize.x, 64.0f),
  E_FPROP("iconSize.y", eUIIconList, iconSize.y, 64.0f),
  E_FPROP("iconAlpha", eUIIconList, iconAlpha, 1.0f),
  E_BPROP("centerHorizontally", eUIIconList, centerHorizontally, true),
  E_BPROP("centerVertically", eUIIconList, centerVertically, true),
  E_SIMPLE_PROC("showIcon", eUIIconList, showIcon),
  E_SIMPLE_PROC("hideIcon", eUIIconList, hideIcon),
E_FEATURES_END

E_TABLE_HANDLER(eUIIconList, eUIItemBase, kIconListFeatures)
