#include "ui/hud/eUIBulletCounter.h"

#include "foundation/natives/eEnumMsg.h"
#include "foundation/saturatedInt.h"
#include "ui/hud/hudItemKit.h"

E_REGISTER(eUIBulletCounter, eUIItemBase, 0x20070301);
E_REGISTER(eUILifeCounter, eUIBulletCounter, 0x20070302);

// ---- eUIBulletCounter ----

eUIBulletCounter::eUIBulletCounter() = default;
eUIBulletCounter::~eUIBulletCounter() = default;

void eUIBulletCounter::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  doBegin(a, s);
}

void eUIBulletCounter::doBegin(Actor*, State*) {
  timeOnScreen = -1.0f;  // once shown it stays
  if (textureName.isEmpty()) error("eUIBulletCounter: texture filename not set!");
  material = createMaterial(*hudItemKit::picture(textureName), eMaterial::TM_BLEND, eTexture::WRAP_CLAMP, false);
  eRef<eTriMesh> model = createMeshWH(material.get(), bulletWidth, bulletHeight);
  meshes.empty();
  units.empty();
  for (int r = 0; r < maxRows; ++r)
    for (int c = 0; c < maxBulletsInRow; ++c) {
      // Rows run along x, or along y without horizontalOrientation.
      const int i = horizontalOrientation ? c : r, j = horizontalOrientation ? r : c;
      eTransform* unit = new eTransform(eString(), node);
      unit->setPos(ePoint3(bulletsOffsetX + i * (bulletWidth + bulletSpacingX),
                           bulletsOffsetY + j * (bulletHeight + bulletSpacingY), 0));
      units.add(unit);
      eTriMesh* mesh = new eTriMesh;
      mesh->setGeoSet(model->getGeoSet());
      setupTriMeshFlags(mesh, material, false, nullptr, eString::printf("Bullet%d/%d", c + 1, r + 1));
      unit->attachChild(mesh, -1);
      meshes.add(mesh);
    }
}

void eUIBulletCounter::restart() {
  eUIItemBase::restart();
  value = defaultValue;
  rowLimit = maxRows;
  show();
  updateBullets();
}

void eUIBulletCounter::setValue(int v) {
  const int most = maxBulletsInRow * maxRows;
  value = v < 0 ? 0 : v > most ? most : v;
  updateBullets();
}

void eUIBulletCounter::setMaxRows(int n) { rowLimit = n < 1 ? 1 : n > maxRows ? maxRows : n; }

void eUIBulletCounter::updateBullets() {
  for (int k = 0; k < units.length(); ++k) units[k]->setFlags(eNode::kVisible, k < value && showPhase != kHidden);
}

void eUIBulletCounter::updateCount(float count, float, int) { setValue(saturatedInt(count)); }

void eUIBulletCounter::show() {
  eUIItemBase::show();
  updateBullets();
}

void eUIBulletCounter::hide() {
  eUIItemBase::hide();
  forceHide();
  updateBullets();
}

// ---- eUILifeCounter ----

eUILifeCounter::eUILifeCounter() = default;
eUILifeCounter::~eUILifeCounter() = default;

void eUILifeCounter::begin(Actor* a, State* s) {
  eUIItemBase::begin(a, s);
  backgroundNode = new eTransform(eString("LifeCounter bg xform"), node);
  backgroundNode->setPos(ePoint3(bgOffset.x, 0.5f * bgHeight + 4 + bgOffset.y, 0));
  doBegin(a, s);
  iconNode = new eTransform(eString("LifeCounter icon xform"), node);
  iconNode->setPos(ePoint3(8, 8, 0));
  backgroundMesh = hudItemKit::quad(bgFileName, bgWidth, bgHeight);
  if (backgroundMesh) {
    backgroundMesh->setName(eString("LifeCounter Background"));
    backgroundNode->attachChild(backgroundMesh, -1);
  } else {
    backgroundNode->detach();
  }
  iconMesh = hudItemKit::quad(iconFileName, iconWidth, iconHeight);
  if (iconMesh) {
    iconMesh->setName(eString("LifeCounter Icon"));
    iconNode->attachChild(iconMesh, -1);
  }
}

// ---- Script interfaces ----

E_FEATURES(kBulletFeatures)
  E_SPROP("textureName", eUIBulletCounter, textureName, ""),
  E_FPROP("bulletsOffsetX", eUIBulletCounter, bulletsOffsetX, 0.0f),
  E_FPROP("bulletsOffsetY", eUIBulletCounter, bulletsOffsetY, 0.0f),
  E_FPROP("bulletWidth", eUIBulletCounter, bulletWidth, 64.0f),
  E_FPROP("bulletHeight", eUIBulletCounter, bulletHeight, 64.0f),
  E_FPROP("bulletSpacingX", eUIBulletCounter, bulletSpacingX, 0.0f),
  E_FPROP("bulletSpacingY", eUIBulletCounter, bulletSpacingY, 0.0f),
  E_BPROP("horizontalOrientation", eUIBulletCounter, horizontalOrientation, true),
  E_IPROP("maxBulletsInRow", eUIBulletCounter, maxBulletsInRow, 6),
  E_IPROP("maxRows", eUIBulletCounter, maxRows, 2),
  E_IPROP("defaultValue", eUIBulletCounter, defaultValue, 6),
  E_SIMPLE_PROC("setValue", eUIBulletCounter, setValue),
  E_SIMPLE_PROC("setMaxRows", eUIBulletCounter, setMaxRows),
  E_SIMPLE_PROC("updateBullets", eUIBulletCounter, updateBullets),
E_FEATURES_END

E_TABLE_HANDLER(eUIBulletCounter, eUIItemBase, kBulletFeatures)

E_FEATURES(kLifeFeatures)
  E_SPROP("iconFileName", eUILifeCounter, iconFileName, ""),
  E_FPROP("iconWidth", eUILifeCounter, iconWidth, 64.0f),
  E_FPROP("iconHeight", eUILifeCounter, iconHeight, 64.0f),
  E_SPROP("bgFileName", eUILifeCounter, bgFileName, ""),
  E_FPROP("bgWidth", eUILifeCounter, bgWidth, 64.0f),
  E_FPROP("bgHeight", eUILifeCounter, bgHeight, 64.0f),
  E_FPROP("bgOffset.x", eUILifeCounter, bgOffset.x, 0.0f),
  E_FPROP("bgOffset.y", eUILifeCounter, bgOffset.y, 0.0f),
E_FEATURES_END

E_TABLE_HANDLER(eUILifeCounter, eUIBulletCounter, kLifeFeatures)
