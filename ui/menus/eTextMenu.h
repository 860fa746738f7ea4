// The small pieces the front-end panels share.
//
//   eBaseTextMenu  an item group that can draw a centred block of wrapped,
//                  outlined text (at most 20 lines) in the middle of the screen
//   eTextMenu      adds the class-wide message texts of the storage and
//                  controller panels, read from the language table once by
//                  localize() (the shell calls it after the game's init)
//   eConfigMenu    the options panels' group: the legend shows only while the
//                  selected item has no option group attached
//   eConfirmMenu   an entry item and a "yes"/"no" panel behind it; "no" is
//                  preselected and goes back, "yes" sends the command
//
// Every language key looked up here must be in the table: a missing one is
// the table's fatal error.
//
//   eConfirmMenu quit;
//   quit.setup("quit", "leave_current_game", nullptr, MC_QUIT_TO_MENU, false);
//   mainPanel.addItem(&quit.entry);
#pragma once
#include "foundation/eStringW.h"
#include "ui/menu/eMenuItemGroup.h"

class eDrawContext;
class eFont;

class eBaseTextMenu : public eMenuItemGroup {
 public:
  static constexpr int kMaxLines = 20;
  // Lines cut with theFont (margin 70, indent 50), the block centred on the
  // 2D frame, each line drawn with `font` in white at alpha.
  virtual void drawText(eDrawContext* dc, eFont* font, const eStringW& text, float alpha);
};

class eTextMenu : public eBaseTextMenu {
 public:
  // The message texts; empty until localize() runs.
  struct Texts {
    eStringW empty_slot, load_failed, save_failed, card_checking, formatting, boot_no_room, boot_no_card,
        save_unformated, save_no_room, wii_save_no_inodes, save_no_card, load_no_format, load_no_card,
        save_no_space_accept_overwrite, saving, loading, wrong_device, gcn_sysmem_corrupted, save_success,
        wii_pad_communication_interrupted, wii_pad_communication_interrupted_2, wii_pad_connect_first_time;
  };
  static Texts texts;
  // Fills (or, after a language change, replaces) every text.
  static void localize();
};

class eConfigMenu : public eMenuItemGroup {
 public:
  void drawLegend(eDrawContext* dc, eFont* font, float alpha) override;
};

class eConfirmMenu {
 public:
  void setup(const char* entryKey, const char* questionKey, eMenuItemGroup* yesTarget, int command, bool yesIsDefault);
  void setup(const char* entryKey, const eStringW& question, eMenuItemGroup* yesTarget, int command, bool yesIsDefault);
  void setVisible(bool on) { entry.visible = on; }

  eMenuItem entry;
  eMenuItemGroup panel;
  eMenuItem yes;
  eMenuItem no;
};
