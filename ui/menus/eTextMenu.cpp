#include "ui/menus/eTextMenu.h"

#include <algorithm>
#include <vector>

#include "foundation/eLang.h"
#include "foundation/platform/gle.h"
#include "ui/text/eFont.h"

eTextMenu::Texts eTextMenu::texts;

namespace {

float glyphRecordHeight(const eFont* font, int record) {
  const eFontGlyph& g = font->glyph(record);
  return g.dv * g.texHeight;
}

}  // namespace

void eBaseTextMenu::drawText(eDrawContext*, eFont* font, const eStringW& text, float alpha) {
  if (!theFont || !font || text.isEmpty()) return;
  const float h = glyphRecordHeight(theFont.get(), 65);
  // The cutter takes at least one character a line (a word too wide for a
  // line is cut), so the loop ends; past kMaxLines lines the rest is dropped.
  eStringW rest = text;
  std::vector<eStringW> lines;
  float w = 0.0f;
  while (!rest.isEmpty() && int(lines.size()) < kMaxLines) {
    lines.push_back(theFont->getTextLine(rest, 70, 50, 1.0f, false, nullptr));
    w = std::max(w, theFont->getTextScreenWidth(*lines.back(), 1.0f));
  }
  const float x = 0.5f * (ORTHO_W - w) + 4.0f;
  float y = 0.5f * (ORTHO_H - h * float(lines.size()));
  for (const eStringW& line : lines) {
    font->drawOutlinedText(line, x, y, 1.0f, 0, ePoint4(1, 1, 1, alpha), ePoint4(1, 1, 1, 0));
    y += h;
  }
}

void eTextMenu::localize() {
  struct Key {
    eStringW Texts::*text;
    const char* key;
  };
  static constexpr Key kKeys[] = {
      {&Texts::empty_slot, "empty_slot"},
      {&Texts::load_failed, "gcn_load_failed"},
      {&Texts::save_failed, "wii_sysmem_corrupted"},
      {&Texts::card_checking, "gcn_checking"},
      {&Texts::formatting, "gcn_formatting"},
      {&Texts::boot_no_room, "gcn_boot_no_room"},
      {&Texts::boot_no_card, "gcn_save_no_card"},
      {&Texts::save_unformated, "gcn_save_unformated"},
      {&Texts::save_no_room, nullptr},  // below: with its variable
      {&Texts::wii_save_no_inodes, "wii_too_many_inodes"},
      {&Texts::save_no_card, "gcn_save_no_card"},
      {&Texts::load_no_format, "gcn_load_no_format"},
      {&Texts::load_no_card, "gcn_load_no_card"},
      {&Texts::save_no_space_accept_overwrite, "save_no_space_accept_overwrite"},
      {&Texts::saving, "gcn_saving"},
      {&Texts::loading, "gcn_loading"},
      {&Texts::wrong_device, "gcn_wrong_device"},
      {&Texts::gcn_sysmem_corrupted, "wii_sysmem_corrupted"},
      {&Texts::save_success, "save_succes"},
      {&Texts::wii_pad_communication_interrupted, "wii_pad_communication_interrupted"},
      {&Texts::wii_pad_communication_interrupted_2, "wii_pad_communication_interrupted_2"},
      {&Texts::wii_pad_connect_first_time, "wii_pad_connect_first_time"},
  };
  for (const Key& k : kKeys)
    texts.*k.text = k.key ? theLang.convert(k.key)
                          : eLang::convertWithVariable("boot_no_space_on_ms", "%MAX_SAVE_SIZE%", "3");
}

void eConfigMenu::drawLegend(eDrawContext* dc, eFont* font, float alpha) {
  const eMenuItem* item = getSelectedItem();
  legendShown = !(item && item->attached);
  eMenuItemGroup::drawLegend(dc, font, alpha);
}

void eConfirmMenu::setup(const char* entryKey, const char* questionKey, eMenuItemGroup* yesTarget, int command,
                         bool yesIsDefault) {
  setup(entryKey, eStringW(theLang.convert(questionKey)), yesTarget, command, yesIsDefault);
}

void eConfirmMenu::setup(const char* entryKey, const eStringW& question, eMenuItemGroup* yesTarget, int command,
                         bool yesIsDefault) {
  entry.set(theLang.convert(entryKey), 0, nullptr);
  entry.target = &panel;
  entry.setOpcode(MENU_OPCODE_CALL);
  panel.setScale(1.0f);
  panel.setTitle(question);
  panel.posX = 100.0f;
  panel.posY = 140.0f;
  yes.set(theLang.convert("menu_yes"), command, yesTarget);
  yes.spacing = 40.0f;
  yes.preferred = yesIsDefault;
  no.set(theLang.convert("menu_no"), 0, nullptr);
  no.preferred = !yesIsDefault;
  no.setOpcode(MENU_OPCODE_RETURN);
  panel.addItem(&yes);
  panel.addItem(&no);
}
