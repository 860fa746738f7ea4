#include "ui/menus/eJoinGameMenuGroup.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "app/net/eNetMgr.h"
#include "engine/render/eDrawContext.h"
#include "foundation/eLang.h"
#include "ui/menu/eMenu.h"
#include "ui/text/eFont.h"

void eJoinGameMenuGroup::loadMedia() {
  found = 0;
  searchLimit = kSearchLimit;
  searchTime = 0.0f;
  searching = blinking = false;
  titleItem.set(theLang.convert("join game"), 0, nullptr);
  titleItem.enabled = false;
  titleItem.scale = 1.5f;
  addItem(&titleItem);
  servers[0].spacing = 32.0f;
  for (eMIDiscoveredServer& s : servers) {
    s.enabled = s.visible = false;
    s.scale = 1.0f;
    s.text = eStringW();
    addItem(&s);
  }
  searchingText = theLang.convert("searching...");
}

void eJoinGameMenuGroup::freeMedia() {
  emptyItems();
  for (eMIDiscoveredServer& s : servers) s.text = eStringW();
  searchingText = eStringW();
}

void eJoinGameMenuGroup::updateNetDrv() {
  if (!theNetMgr._drv) theNetMgr.createNetDrv();
  driver = theNetMgr._drv.get();
}

void eJoinGameMenuGroup::startSearching() {
  updateNetDrv();
  restartTimer = kRestartTime;
  searchTime = 0.0f;
  found = 0;
  for (eMIDiscoveredServer& s : servers) s.enabled = s.visible = false;
  searching = blinking = driver != nullptr;
  if (driver && !driver->beginFindServers()) {
    searching = blinking = false;
    if (theMenu) {
      bool close = false;
      theMenu->executeBackTo(close, 0);
    }
  }
}

void eJoinGameMenuGroup::enter() {
  updateNetDrv();
  startSearching();
}

void eJoinGameMenuGroup::leave() {
  searching = false;
  searchTime = 0.0f;
  found = 0;
  if (driver) driver->endFindServers();
}

int eJoinGameMenuGroup::enterItem(eMenuItemGroup** current, eMenuListener* listener) {
  eMenuItem* item = getSelectedItem();
  for (eMIDiscoveredServer& s : servers)
    if (item == &s) chosen = &s;
  return eMenuItemGroup::enterItem(current, listener);
}

bool eJoinGameMenuGroup::joinGame() {
  if (!chosen || !chosen->hostName[0]) return false;
  theNetMgr.setHostName(eString(chosen->hostName));
  return true;
}

void eJoinGameMenuGroup::serverFound(const void* info, int size, const char* name, float time) {
  if (!searching || found >= kServers) return;
  eMIDiscoveredServer& line = servers[found];
  const int kept = info ? std::clamp(size, 0, eMIDiscoveredServer::kInfoRoom) : 0;
  if (kept > 0) std::memcpy(line.serverInfo, info, kept);
  line.infoSize = kept;
  const std::size_t length = name ? strnlen(name, eMIDiscoveredServer::kNameRoom - 1) : 0;
  std::memcpy(line.hostName, name ? name : "", length);
  line.hostName[length] = 0;
  line.enabled = line.visible = true;
  line.ping = std::max(1.0f, std::ceil(1000.0f * time));
  std::u16string text;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(line.hostName[i]);
    text.push_back(c == 'x' ? char16_t{0xFFFF} : char16_t{c});
  }
  line.text = eStringW(text.c_str());
  ++found;
}

eMenuResult eJoinGameMenuGroup::update(float dt) {
  eMenuItemGroup::update(dt);
  updateNetDrv();
  if (driver) driver->notifyDiscover(this);
  if (blinking) searchTime += dt;
  if (searching && driver) {
    if (driver->isLanDisconnected()) {
      searching = false;
    } else {
      driver->notifyDiscover(this);
      if (searchTime > searchLimit) {
        searching = false;
        driver->endFindServers();
      }
    }
  }
  restartTimer -= dt;
  if (restartTimer < 0.0f) startSearching();
  return {};
}

void eJoinGameMenuGroup::draw(eDrawContext* dc, eFont* font, float scale) {
  eMenuItemGroup::draw(dc, font, scale);
  drawDiscovery(dc, font, getScale());
}

void eJoinGameMenuGroup::drawDiscovery(eDrawContext* dc, eFont* font, float) {
  const float pulse = 0.5f + 0.5f * std::sin(searchTime / 12.0f);
  if (!searching && pulse < 0.05f) blinking = false;
  if (!blinking || !theTextFont) return;
  if (dc) dc->setMaterial(theTextFont, 0);
  theTextFont->drawString(searchingText, posX, height - 19.0f, 1.3f, 1, 1, 1, 1, 0, pulse, false, false, true);
  if (dc && font) dc->setMaterial(font, 0);
}
