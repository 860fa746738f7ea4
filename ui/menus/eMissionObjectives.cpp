#include "ui/menus/eMissionObjectives.h"

#include <cstdio>

#include "engine/render/draw2D.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eMaterial.h"
#include "engine/render/eTexture.h"
#include "foundation/eLang.h"
#include "ui/menu/eMenu.h"
#include "ui/text/eFont.h"

const char* const eMissionObjectives::kTeamNames[3] = {"velks", "mirto", "morrensi"};

const char* const eMissionObjectives::kFirstTeamKeys[kObjectives] = {
    "time_battle_velks",   "objective_mp2_velks", "time_battle_velks",   "time_battle_velks",
    "objective_mp5_velks", "objective_mp6_velks", "objective_mp7_velks", "objective_mp8_velks",
    "objective_mp9_velks", "time_battle_velks"};

const char* const eMissionObjectives::kSecondTeamKeys[kObjectives] = {
    "time_battle_dranians", "objective_mp2_dranes",  "time_battle_dranians",  "time_battle_dranians",
    "objective_mp5_dranes", "objective_mp6_dranes",  "objective_mp7_morrens", "objective_mp8_morrens",
    "objective_mp9_dranes", "time_battle_dranians"};

namespace {

// Six lines cut off the text of key (all empty for no key).
void cutObjectiveLines(const char* key, eStringW (&lines)[eMissionObjectives::kLines]) {
  eStringW text = key ? theLang.convert(key) : eStringW();
  for (eStringW& line : lines)
    line = theFont && !text.isEmpty() ? theFont->getTextLine(text, 260.0f, 80.0f, 1.0f, false, nullptr) : eStringW();
}

}  // namespace

void eMissionObjectives::enter() {
  const bool known = objectiveIndex >= 0 && objectiveIndex < kObjectives;
  cutObjectiveLines(known ? kFirstTeamKeys[objectiveIndex] : nullptr, firstTeam);
  cutObjectiveLines(known ? kSecondTeamKeys[objectiveIndex] : nullptr, secondTeam);
}

void eMissionObjectives::loadMedia() {
  eMaterialState* state = new eMaterialState;
  state->diffuse = ePoint4(1.0f, 1.0f, 1.0f, 1.0f);
  for (const char* team : kTeamNames) {
    char name[128];
    std::snprintf(name, sizeof name, kTeamPicture, team);
    eRef<eBitmap> bitmap = eBitmap::get(name);
    eRef<eMaterial> m = new eMaterial(bitmap.get());
    m->flags |= 3;
    if (eTexture* t = m->getMap(0)) t->flags |= 3;
    m->setMaterialState(state);
    m->upload();
    pictures.add(m);
  }
}

void eMissionObjectives::freeMedia() { pictures.empty(); }

void eMissionObjectives::draw(eDrawContext* dc, eFont* font, float) {
  const ePoint3 white(1, 1, 1);
  if (dc && pictures.length() == 3) {
    dc->setMaterial(pictures[0].get(), 0);
    drawTexturedAlphaRect(120, 100, 100, 100, white, 1.0f);
    dc->setMaterial(pictures[secondTeamPicture()].get(), 0);
    drawTexturedAlphaRect(120, 264, 100, 100, white, 1.0f);
    if (theMenu && theMenu->hasMaterials()) theMenu->setMenuMaterial(dc, eMenu::MM_FONT);
  }
  if (!font) return;
  font->drawString(title, 0, 19, 1.25f, 0, 1, 1, 1, 0, 1.0f, false, false, true);
  for (int i = 0; i < kLines; ++i) {
    font->drawString(firstTeam[i], 240, 100.0f + 25.0f * float(i), 1.0f, 1, 1, 1, 1, 0, 1.0f, false, false, true);
    font->drawString(secondTeam[i], 240, 264.0f + 25.0f * float(i), 1.0f, 1, 1, 1, 1, 0, 1.0f, false, false, true);
  }
}
