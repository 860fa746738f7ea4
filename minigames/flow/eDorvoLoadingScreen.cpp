#include "minigames/flow/eDorvoLoadingScreen.h"

#include <algorithm>

#include "engine/render/draw2D.h"
#include "engine/render/eDrawContext.h"
#include "engine/scene/geometry/createMesh.h"
#include "foundation/eLang.h"
#include "foundation/eRnd.h"

E_REGISTER(eDorvoLoadingScreen, eLoadingScreen, 0x07060221);

namespace {

using Screen = eDorvoLoadingScreen;

// One picture of the screen: its field, its file below the folder, and how
// it is loaded. Listed in loading order (the image lists sit in their place).
struct Picture {
  eRef<eMaterial> Screen::*field;
  eRef<eIfl> Screen::*list;
  const char* file;
  eMaterial::TranspMode mode;
  eTexture::WrapMode wrap;
};

constexpr eMaterial::TranspMode kOpaque = eMaterial::TM_OPAQUE, kBlend = eMaterial::TM_BLEND;
constexpr eTexture::WrapMode kClamp = eTexture::WRAP_CLAMP, kRepeat = eTexture::WRAP_REPEAT;

const Picture kPictures[] = {
    {&Screen::logo, nullptr, "briskologo.tga", kOpaque, kClamp},
    {&Screen::logoFR, nullptr, "briskologo_FR.tga", kOpaque, kClamp},
    {&Screen::cactus, nullptr, "kaktus\\kaktus.tga", kBlend, kClamp},
    {&Screen::cactusSmall, nullptr, "kaktus\\kaktus_small.tga", kBlend, kClamp},
    {&Screen::ground, nullptr, "kaktus\\ground.tga", kBlend, kClamp},
    {&Screen::hill, nullptr, "kaktus\\gora.tga", kBlend, kClamp},
    {nullptr, &Screen::horseAnim, "kon_animacja\\konik.ifl", kBlend, kClamp},
    {&Screen::safeFigures, nullptr, "sejf\\grebelowie.tga", kBlend, kClamp},
    {&Screen::safeDynamite, nullptr, "sejf\\dynamit.tga", kBlend, kClamp},
    {&Screen::safeFuse, nullptr, "sejf\\lont.tga", kBlend, kRepeat},
    {&Screen::safeFuseSpark, nullptr, "sejf\\lont_02.tga", kBlend, kRepeat},
    {&Screen::safe, nullptr, "sejf\\sejf.tga", kBlend, kClamp},
    {&Screen::wagon, nullptr, "wagonik\\grebelowie_02.tga", kBlend, kClamp},
    {&Screen::rails, nullptr, "wagonik\\tory.tga", kBlend, kRepeat},
    {nullptr, &Screen::trainAnim, "ciuchcia\\ciuchcia.ifl", kBlend, kClamp},
    {&Screen::gun, nullptr, "gun.tga", kBlend, kClamp},
    {&Screen::bullet, nullptr, "pocisk.tga", kBlend, kClamp},
    {&Screen::boomLogo, nullptr, "boomlogo.tga", kBlend, kClamp},
    {&Screen::blastDynamite, nullptr, "wybuch\\dynamit_02.tga", kBlend, kClamp},
    {&Screen::blastFuse, nullptr, "wybuch\\lont_03.tga", kBlend, kRepeat},
    {&Screen::explosion, nullptr, "wybuch\\eksplozja.tga", kBlend, kClamp},
    {&Screen::boomStar, nullptr, "wybuch\\boom_gwiazdka.tga", kBlend, kClamp},
};

// The picture at (x, y, w, h) of the 2D frame, with texture coordinates to
// (s1, t1); nothing without a picture.
void sprite(eMaterial* m, float x, float y, float w, float h, float s1 = 1.0f, float t1 = 1.0f) {
  if (!m) return;
  eDrawContext::_Current->setMaterial(m, 0);
  drawSprite2D(x, y, w, h, 0, 0, s1, t1);
}

// The image list's frame for the time 90 p.
void frame(const eIfl* list, float p, float x, float y, float w, float h) {
  if (list) sprite(list->getMaterialByTime(90.0f * p), x, y, w, h);
}

}  // namespace

eRef<eBitmap> eDorvoLoadingScreen::loadLoadingImage(const eString&, int) { return nullptr; }

void eDorvoLoadingScreen::loadLoadingBar() {
  variant = std::clamp(static_cast<int>(eRnd::ranf() * kVariants), 0, kVariants - 1);
  for (const Picture& p : kPictures) {
    const eString path = eString(kFolder) + p.file;
    if (p.list) {
      eRef<eIfl> list = new eIfl;
      list->upload(*path, p.mode, false);
      this->*p.list = list;
    } else {
      this->*p.field = createMaterial(*path, p.mode, p.wrap, false);
    }
  }
}

void eDorvoLoadingScreen::freeLoadingBar() {
  for (const Picture& p : kPictures) {
    if (p.list)
      this->*p.list = nullptr;
    else
      this->*p.field = nullptr;
  }
}

void eDorvoLoadingScreen::drawLoadingBar(eDrawContext*, float p) {
  const float W = ORTHO_W;
  sprite(theLang.getLangID() == "fr" ? logoFR.get() : logo.get(), 0.5f * (W - 400), 0.5f * (ORTHO_H - 200) - 90, 400,
         200);
  drawScene(p);
}

void eDorvoLoadingScreen::drawScene(float p) {
  const float W = ORTHO_W, H = ORTHO_H;
  const bool boom = p >= 0.9f;
  switch (variant) {
    case 0:
      sprite(ground, 0, 248, W + 128, 32);
      sprite(hill, -16, 160, 128, 128);
      sprite(cactusSmall, 400, 236, 16, 32);
      frame(horseAnim.get(), p, (W - 64) * p, 240, 256, 256);
      sprite(cactus, 492, 206, 128, 256);
      break;
    case 1:
      sprite(safeFigures, 0, 256, 256, 128);
      sprite(safeFuse, 230, 380, 200, 8);
      sprite(safeFuseSpark, 230 + 170 * p, 374, 32, 8);
      sprite(safeDynamite, 386, 358, 64, 32);
      sprite(safe, 450, 264, 128, 128);
      if (boom) sprite(boomStar, 290, H - 256, 256, 256);
      break;
    case 2:
      sprite(rails, 0, 356, W, 32, 32, 1);
      sprite(wagon, -128 + (W + 96) * p, 300, 64, 64);
      frame(trainAnim.get(), p, (W + 128) * p, 296, 256, 64);
      break;
    case 3:
      if (boom)
        sprite(boomLogo, 472, H - 166, 128, 128);
      else
        sprite(bullet, 224 + 288 * p, H - 118, 64, 32);
      sprite(gun, -8, H - 128, 256, 128);
      break;
    default:
      if (boom) {
        sprite(boomStar, 320, H - 256, 256, 256);
        break;
      }
      const float x = 150 + 250 * p;
      sprite(blastFuse, x, 419, std::max(406 - x, 0.0f), 4);
      sprite(blastDynamite, 400, 376, 128, 64);
      sprite(explosion, x - 64, 364, 128, 64);
      break;
  }
}
