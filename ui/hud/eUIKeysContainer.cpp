#include "ui/hud/eUIKeysContainer.h"

#include "engine/render/eIfl.h"
#include "engine/scene/eScene.h"
#include "foundation/natives/eEnumMsg.h"
#include "fx/particles/eParticleEmiter.h"
#include "game/progress/eLevelList.h"
#include "ui/hud/hudItemKit.h"

E_REGISTER(eUIKeysContainer, eUIItemBase, 0x23112006);

void eKeyColorModifier::evalState(eGeoSet* gs) {
  eGeoArray<eRGBAColor>* colours = gs ? gs->getColorArray() : nullptr;
  if (!colours) return;
  const eRGBAColor c{u8(colour >> 24), u8(colour >> 16), u8(colour >> 8), u8(colour)};
  for (int k = 0; k < colours->count; ++k) colours->data[k] = c;
}

eUIKeysContainer::eUIKeysContainer() = default;
eUIKeysContainer::~eUIKeysContainer() = default;

void eUIKeysContainer::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  node->setName(eString("eUIKeysContainer"));
  effect = hudItemKit::cloneEffect(this, particleFileName);
  if (effect) {
    effectNode = new eTransform(eString("Key Particle"), node);
    effectNode->attachChild(effect, -1);
  }
  const eString* names[kKeys] = {&keyName0, &keyName1, &keyName2};
  const int colours[kKeys] = {keyColor0, keyColor1, keyColor2};
  for (int i = 0; i < kKeys; ++i) {
    keyNodes[i] = new eTransform(eString::printf("KEY #%d", i + 1), node);
    tints[i] = new eKeyColorModifier(static_cast<u32>(colours[i]));
    const eString& name = *names[i];
    eTriMesh* mesh = nullptr;
    if (name.length() >= 3 && name.right(3) == "ifl") {
      imageLists[i] = new eIfl;
      imageLists[i]->upload(*hudItemKit::picture(name), eMaterial::TM_BLEND, false);
      mesh = listMeshes[i] = createMeshWH(static_cast<eMaterial*>(nullptr), keyWidth, keyHeight);
      imageLists[i]->setMaterialToMesh(mesh, 0.0f);
    } else if (!name.isEmpty()) {
      mesh = keyMeshes[i] = hudItemKit::quad(name, keyWidth, keyHeight);
    }
    if (!mesh) continue;
    keyNodes[i]->attachChild(mesh, -1);
    if (colours[i] != -1) mesh->setModifier(tints[i]);
  }
  for (bool& b : shown) b = false;
}

void eUIKeysContainer::update(eAnimate* player) {
  eUIItemBase::update(player);
  if (!keyNodes[0]) return;  // not begun: no key to place
  const int flags[kKeys] = {persistentBoolIndex0, persistentBoolIndex1, persistentBoolIndex2};
  bool have[kKeys];
  int held = 0;
  for (int i = 0; i < kKeys; ++i) {
    have[i] = positionTuning || theGame.getPersistentBool(flags[i]);
    held += have[i];
    if (keyMeshes[i]) keyMeshes[i]->setFlags(eNode::kVisible, have[i]);
    keyNodes[i]->setFlags(eNode::kEnabled, have[i]);
  }
  int rank = 0, last = -1;
  bool fresh = false;
  for (int i = 0; i < kKeys; ++i) {
    if (!have[i]) continue;
    const float along = rank++ - (held - 1) / 2.0f;
    keyNodes[i]->setPos(verticalKeysAlign ? ePoint3(0, screenPos.y - 1.5f * keyHeight + keyHeight * along, 0)
                                          : ePoint3(screenPos.x - 1.5f * keyWidth + keyWidth * along, 0, 0));
    fresh = fresh || !shown[i];
    last = i;
  }
  if (fresh && effect && effectNode) {
    effectNode->setLocalSRP(keyNodes[last]->getLocalSRP());
    effect->restartThenPlay();
  }
  for (int i = 0; i < kKeys; ++i) shown[i] = have[i];
  const float t = sceneOuterTime(eScene::current()) * animRate;
  for (int i = 0; i < kKeys; ++i)
    if (imageLists[i] && listMeshes[i]) imageLists[i]->setMaterialToMesh(listMeshes[i], t);
  if (positionTuning) return;
  if (held) show();
  else hide();
}

E_FEATURES(kKeysFeatures)
  E_SPROP("keyName0", eUIKeysContainer, keyName0, ""),
  E_SPROP("keyName1", eUIKeysContainer, keyName1, ""),
  E_SPROP("keyName2", eUIKeysContainer, keyName2, ""),
  E_IPROP("persistentBoolIndex0", eUIKeysContainer, persistentBoolIndex0, 0),
  E_IPROP("persistentBoolIndex1", eUIKeysContainer, persistentBoolIndex1, 0),
  E_IPROP("persistentBoolIndex2", eUIKeysContainer, persistentBoolIndex2, 0),
  E_IPROP("keyColor0", eUIKeysContainer, keyColor0, -1),
  E_IPROP("keyColor1", eUIKeysContainer, keyColor1, -1),
  E_IPROP("keyColor2", eUIKeysContainer, keyColor2, -1),
  E_SPROP("particleFileName", eUIKeysContainer, particleFileName, ""),
  E_FPROP("animRate", eUIKeysContainer, animRate, 0.5f),
  E_FPROP("keyWidth", eUIKeysContainer, keyWidth, 64.0f),
  E_FPROP("keyHeight", eUIKeysContainer, keyHeight, 64.0f),
  E_BPROP("verticalKeysAlign", eUIKeysContainer, verticalKeysAlign, false),
E_FEATURES_END

E_TABLE_HANDLER(eUIKeysContainer, eUIItemBase, kKeysFeatures)
