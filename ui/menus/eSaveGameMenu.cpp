#include "ui/menus/eSaveGameMenu.h"

#include "foundation/eLang.h"
#include "ui/menus/menuCommands.h"

eSaveGameMenu::eSaveGameMenu()
    : loadPanel(loadRow, eSavePanel::MODE_LOAD),
      slotChooser(chooserRow, eSavePanel::MODE_SAVE),
      profilePanel(chooserRow, eSavePanel::MODE_SAVE) {
  slotChooser.disableCardCheck();
  profilePanel.profileMode = true;
  loadEntry.setOpcode(MENU_OPCODE_CALL);
  createEntry.setOpcode(MENU_OPCODE_GOTO);
  back.setOpcode(MENU_OPCODE_RETURN);
}

void eSaveGameMenu::setMenuListener(eMenuListener* l) {
  for (eSavePanel* p : {&loadPanel, &slotChooser, &profilePanel}) p->listener = l;
}

void eSaveGameMenu::setupMenu(eMenuItemGroup* mainMenu, eMenuItemGroup* keyboard) {
  for (eSavePanel* p : {&loadPanel, &slotChooser, &profilePanel}) p->legendShown = p->flagB = false;
  loadEntry.set(theLang.convert("load_game"), MC_LOAD_GAME_ENTRY, &loadPanel);
  createEntry.set(theLang.convert("create_profile"), MC_CREATE_PROFILE_ENTRY, &slotChooser);
  back.set(theLang.convert("back"), 0, mainMenu);
  back.spacing = 64.0f;
  for (auto [title, key] : {std::pair{&createTitle, "create_profile"}, std::pair{&loadTitle, "load_game"}}) {
    title->set(theLang.convert(key), 0, nullptr);
    title->scale = 1.5f;
    title->spacing = -32.0f;
    title->enabled = false;
  }
  loadPanel.addItem(&loadTitle);
  slotChooser.addItem(&createTitle);
  slotChooser.posX = 140.0f;
  for (int i = 0; i < eSavePanel::kSlots; ++i) {
    const eStringW text = eStringW::printf("slot %d", i);
    loadRow[i].set(text, MC_SAVEGAMEx + i, nullptr);
    loadPanel.addItem(&loadRow[i]);
    chooserRow[i].set(text, MC_SAVEGAMEx + i, keyboard);
    slotChooser.addItem(&chooserRow[i]);
  }
  slotChooser.backGroup = keyboard;
  for (eSavePanel* p : {&loadPanel, &slotChooser}) {
    p->posX = 140.0f;
    p->posY = 32.0f;
  }
  for (eSavePanel* p : {&loadPanel, &slotChooser, &profilePanel}) {
    p->setScale(1.0f);
    p->setupQuestions(false, false);
    p->addItem(&back);
  }
}

void eSaveGameMenu::configureMenu(bool loadVisible) {
  loadEntry.visible = loadVisible;
  createEntry.visible = !loadVisible;
}

void eSaveGameMenu::menuHandler(int command) {
  if (command == MC_LOAD_GAME_ENTRY) loadPanel.setAnswer(SP_ANSWER_RESET);
  if (command == MC_CREATE_PROFILE_ENTRY) slotChooser.setAnswer(SP_ANSWER_RESET);
}

void eSaveGameMenu::freeMedia() {
  for (int i = 0; i < eSavePanel::kSlots; ++i) loadRow[i].text = chooserRow[i].text = eStringW();
}
