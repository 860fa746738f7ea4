// eSaveGameMenu: the front end's load-game and create-profile branches: the
// three save panels (load, slot chooser, profile), their two rows of six
// slot items, the two entries the shell puts into its main menu, the titles
// and the shared back item. The shell owns one and passes it every menu
// command through menuHandler.
//
//   saveMenu.setMenuListener(&shell);
//   saveMenu.setupMenu(&mainMenu, &nickKeyboard);
//   mainMenu.addItem(&saveMenu.loadEntry); mainMenu.addItem(&saveMenu.createEntry);
//   saveMenu.configureMenu(hasSaves);          // which of the two shows
#pragma once
#include "ui/menus/eSavePanel.h"

class eSaveGameMenu {
 public:
  eSaveGameMenu();
  eSaveGameMenu(const eSaveGameMenu&) = delete;
  eSaveGameMenu& operator=(const eSaveGameMenu&) = delete;

  void setMenuListener(eMenuListener* l);
  void setupMenu(eMenuItemGroup* mainMenu, eMenuItemGroup* keyboard);
  void configureMenu(bool loadVisible);
  void startCreatingProfile() { profilePanel.startCreatingProfile(); }
  void menuHandler(int command);
  void loadMedia(const eString&) {}
  void freeMedia();

  eSavePanel loadPanel;
  eSavePanel slotChooser;
  eSavePanel profilePanel;
  eMenuItem loadEntry;
  eMenuItem createEntry;
  eMenuItem chooserRow[eSavePanel::kSlots];
  eMenuItem loadRow[eSavePanel::kSlots];
  eMenuItem createTitle;
  eMenuItem loadTitle;
  eMenuItem back;
};
