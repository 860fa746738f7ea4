#include "minigames/flow/eDorvoMultiplayerMenu.h"

#include "foundation/eLang.h"
#include "foundation/platform/gle.h"
#include "game/progress/eLevelList.h"
#include "minigames/flow/eMetaGame.h"
#include "ui/text/eFont.h"

void ePlayersSelectGroup::setup() {
  posX = 100.0f;  // not centred
  nickGroup.acceptItem.command = eDorvoMultiplayerMenu::kNickAccepted;
  nickGroup.acceptItem.setOpcode(MENU_OPCODE_RETURN);

  const eStringW title = theLang.convert("player_selection");
  titleItem.set(title, 0, nullptr);
  titleItem.enabled = false;
  const float fit = theFont ? theFont->getTextScale(title, 0.65f * ORTHO_W, 1.5f) : 1.5f;
  titleItem.scale = fit / _GlobalTextScale;
  addItem(&titleItem);

  countCounter.value = 4;
  countCounter.maximum = 4;
  countCounter.minimum = 2;
  countCounter.step = 1;
  countCounter.setDefaultValue(2);
  countCounter.caption = theLang.convert("players_count");
  countItem.set(eStringW("xxx"), 0, nullptr);  // the counter draws the line
  countItem.attached = &countCounter;
  countItem.spacing = 32.0f;
  addItem(&countItem);

  const eStringW name = theLang.convert("default_player_name");
  for (int i = 0; i < kPlayerSlots; ++i) {
    eMenuItem& item = playerItems[i];
    item.set(name + eStringW::printf("%d", i + 1), eDorvoMultiplayerMenu::kEditPlayerNick + i, &nickGroup);
    item.setOpcode(MENU_OPCODE_CALL);
    addItem(&item);
  }

  acceptItem.set(theLang.convert("accept"), eDorvoMultiplayerMenu::kStartMultiplayer, nullptr);
  acceptItem.spacing = 64.0f;
  backItem.set(theLang.convert("back"), 0, nullptr);
  backItem.setOpcode(MENU_OPCODE_RETURN);
  addItem(&acceptItem);
  addItem(&backItem);
  for (eMenuItem* item : items) item->align = 1;  // from the panel's left edge
}

eMenuResult ePlayersSelectGroup::update(float dt) {
  for (int i = 0; i < kPlayerSlots; ++i) {
    eMenuItem& item = playerItems[i];
    item.enabled = i < countCounter.value;
    const float c = item.enabled ? 1.0f : kDisabledGrey;
    item.colour[0] = item.colour[1] = item.colour[2] = c;
  }
  return eMenuItemGroup::update(dt);
}

void eDorvoMultiplayerMenu::setupMenu() {
  multiplayerItem.set(theLang.convert("mulitplayer"), 0, &playersGroup);
  multiplayerItem.setOpcode(MENU_OPCODE_CALL);
  playersGroup.setup();
}

void eDorvoMultiplayerMenu::menuHandler(int command) {
  if (command >= kEditPlayerNick && command < kEditPlayerNick + ePlayersSelectGroup::kPlayerSlots) {
    editedPlayer = command - kEditPlayerNick;
    playersGroup.nickGroup.nick = playersGroup.playerItems[editedPlayer].text;
  } else if (command == kNickAccepted) {
    playersGroup.playerItems[editedPlayer].text = playersGroup.nickGroup.nick;
  } else if (command == kStartMultiplayer) {
    theGame.newGame();
    theMetaGame.startMultiplayer();
    for (int i = 0; i < playersGroup.playerCount(); ++i) {
      const eStringW& nick = playersGroup.playerItems[i].text;
      theMetaGame.addPlayer(nick.length() > kMaxNick ? nick.left(kMaxNick) : nick);
    }
  }
}
