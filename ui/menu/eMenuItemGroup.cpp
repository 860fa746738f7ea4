#include "ui/menu/eMenuItemGroup.h"

#include <cmath>

#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"

bool eMenuItem::checkMouse(float x, float y, float w, float h, float* fraction, bool onlyIfMoved) const {
  const ePoint2 now = eInputManager::getCursorPos();
  if (onlyIfMoved) {
    const ePoint2 before = eInputManager::getPrevCursorPos();
    if (std::hypot(now.x - before.x, now.y - before.y) < 0.001f) return false;
  }
  const float px = ORTHO_W * now.x, py = ORTHO_H * now.y;
  if (!(x < px && px < x + w && y < py && py < y + h)) return false;
  if (fraction) *fraction = (px - x) / w;
  return true;
}

void eMenuItemGroup::addItem(eMenuItem* item) {
  item->previousBarStyle = items.isEmpty() ? 0 : items[items.length() - 1]->barStyle;
  item->barStyle = item->attached && item->attached->isInteractive() ? 2 : 0;
  items.add(item);
}

void eMenuItemGroup::chainNext(eMenuItemGroup* next) {
  if (next) {
    chainNextPanel = next;
    next->chainPrev = this;
  } else if (chainNextPanel) {
    chainNextPanel->chainPrev = nullptr;
  }
}

int eMenuItemGroup::enterItem(eMenuItemGroup** current, eMenuListener*) {
  eMenuItem* item = getSelectedItem();
  if (!item) return 0;
  if (item->opcode == MENU_OPCODE_RETURN) return MENU_RETURN;
  if (item->target) {
    *current = item->target;
    return MENU_CHANGED;
  }
  return item->acceptOnly ? MENU_ACCEPTED_NOT_CHANGED : 0;
}

void eMenuItemGroup::setDefaultItem() {
  int firstSelectable = -1;
  for (int i = 0; i < items.length(); ++i) {
    if (!items[i]->selectable()) continue;
    if (items[i]->preferred) {
      selected = i;
      return;
    }
    if (firstSelectable < 0) firstSelectable = i;
  }
  selected = firstSelectable < 0 ? 0 : firstSelectable;
}

eMenuResult eMenuItemGroup::update(float) {
  if (eMenuItem* item = getSelectedItem(); item && item->attached) item->attached->outerUpdate();
  return {};
}

void eMenuItemGroup::selectionChanged(int from, int to) {
  if (items.isEmpty()) return;
  if (from > -1 && from < items.length() && items[from]->attached) items[from]->attached->cursorOff();
  if (to > -1 && to < items.length() && items[to]->attached) items[to]->attached->cursorOn();
}

bool eMenuItemGroup::getAccept() {
  if (eMenuItem* item = getSelectedItem(); item && !item->target && item->attached && item->attached->isInteractive())
    return false;
  return eInputManager::isDown(PAD_A3);
}

bool eMenuItemGroup::getExtraAccept() { return extra && eInputManager::isDown(PAD_CIRCLE); }

eMenuItem* eMenuItemGroup::getSelectedItem() const {
  if (selected < 0 || selected >= items.length()) return nullptr;
  return items[selected];
}

void eMenuItemGroup::setSelectedItemIndex(int index) {
  const int last = items.length() - 1;
  selected = index > last ? last : index < 0 ? (last < 0 ? -1 : 0) : index;
}

bool eMenuItemGroup::moveTo(int to) {
  selectionChanged(selected, to);
  selected = to;
  return true;
}

bool eMenuItemGroup::nextItem() {
  const int n = items.length();
  for (int step = 1; step < n; ++step) {
    const int i = ((selected + step) % n + n) % n;
    if (items[i]->selectable()) return moveTo(i);
  }
  return false;
}

bool eMenuItemGroup::prevItem() {
  const int n = items.length();
  for (int step = 1; step < n; ++step) {
    const int i = ((selected - step) % n + n) % n;
    if (items[i]->selectable()) return moveTo(i);
  }
  return false;
}
