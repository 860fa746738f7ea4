// The menu node: construction, resources, sounds, contexts and navigation.
// Drawing is eMenuDraw.cpp.
#include "ui/menu/eMenu.h"

#include <cmath>
#include <iostream>

#include "engine/render/eBitmap.h"
#include "engine/render/eDrawContext.h"
#include "engine/render/eTexture.h"
#include "foundation/console.h"
#include "foundation/eFactory.h"
#include "foundation/errors.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "game/progress/eLevelList.h"
#include "sound/eSndEmiterShapes.h"
#include "sound/eSoundDevice.h"
#include "ui/menu/eCursor.h"
#include "ui/menu/ePopupMgr.h"
#include "ui/menu/eQuestion.h"
#include "ui/text/eFont.h"

E_REGISTER(eMenu, eGroup, 0xfeeefeee);

eMenu* theMenu = nullptr;

const char* const eMenu::kMaterialFiles[MM_COUNT] = {
    nullptr,  // the font
    "ui/selectBar.tga",        "ui/separationBar.tga",   "ui/separationBarV.tga", "ui/gradient.tga",
    "ui/pasekpoziom.tga",      "ui/borderW.tga",         "ui/borderH.tga",        "ui/corner_02.tga",
    "ui/pasek_orange.bmp",     "ui/ramka_opcje.tga",     "ui/pasek_black.bmp",    "ui/szkielko_opcje.tga",
    "ui/ScrollBarBorder.tga",  "ui/ScrollBarChapters.tga", "ui/line.bmp",         "ui/pasekpion.tga",
    "ui/BackgroundBorderW.tga", "ui/corner_02.tga",      "ui/LegendBG.tga",       "ui/MenuBG.tga",
    "ui/drzwizamkniete.tga",   "ui/drzwiotwarte.tga",
};

const char* const eMenu::kSampleFiles[kSamples] = {
    "menu\\menu_select.wav", "menu\\menu_barre_defil.wav", "menu\\mnu_entr.wav",
    "menu\\mnu_app.wav",     "menu\\mnu_cheat.wav",        "menu\\mnu_cantenter.wav",
};

namespace {

bool atRest(const eAnimator& a) { return a.value == a.target; }

}  // namespace

// ---- Construction ----

eMenu::eMenu() : eMenu(nullptr, true) {}

eMenu::eMenu(eMenuListener* l, bool withResources) : listener(l) {
  roll.duration = 15.0f;
  roll.setEaseCurve(0.0f, 1.0f);
  backgroundRoll.duration = 10.0f;
  backgroundRoll.setEaseCurve(0.0f, 1.0f);
  theMenu = this;
  emitter = new eSndEmiterAmb;
  attachChild1(emitter.get());
  if (withResources)
    for (int i = 0; i < kSamples; ++i) samples[i] = createSmpl(eString(kSampleFiles[i]), false, false);
  font = theFont;
  if (font && font->getMap(0)) font->getMap(0)->disableMipmap();  // texture flag 0x8
  theGame._cheatCode._listener = this;
  materials.add(eRef<eMaterial>(font.get()));
  if (withResources)
    for (int i = 1; i < MM_COUNT; ++i)
      materials.add(createMenuMaterial(eString(kMaterialFiles[i]), repeats(i) ? eTexture::WRAP_REPEAT : eTexture::WRAP_CLAMP));
  cursor = new eCursor(eString("comics.tga"), 64.0f);
  cursor->setName(eString("menuCursor"));
  cursor->offset = ePoint2(0.0f, 0.0f);
  backgroundMaterial.setTwoSided(true);
  backgroundMaterial.setTranspMode(eMaterial::TM_BLEND);
  backgroundMaterial.upload();
  setupBackground(50.0f, ORTHO_W - 100.0f, 0.7f);
  setDrawPassMask(kDrawPass2);
}

eMenu::~eMenu() {
  if (theMenu == this) theMenu = nullptr;
  if (theGame._cheatCode._listener == this) theGame._cheatCode._listener = nullptr;
}

eRef<eMaterial> eMenu::createMenuMaterial(const eString& name, eTexture::WrapMode wrap) {
  eRef<eBitmap> b = eBitmap::get(eString("menu/") + name);
  b->convertTo(b->hasAlpha() ? eBitmap::PAL8_RGBA8 : eBitmap::PAL8_RGBX8);
  eRef<eMaterial> m = new eMaterial(new eTexture(b.get()));
  m->getMap(0)->setWrap(wrap);
  m->setTwoSided(true);
  m->setTranspMode(eMaterial::TM_BLEND);
  eRef<eMaterialState> white = new eMaterialState;
  white->diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
  m->setMaterialState(white);
  m->upload();
  return m;
}

void eMenu::setMenuMaterial(eDrawContext* dc, eMenuMaterials index) { dc->setMaterial(material(index), 0); }

void eMenu::setupBackground(float left, float width, float third) {
  backgroundLeft = left;
  backgroundWidth = width;
  backgroundThird = third;
}

// ---- Sounds ----

void eMenu::playSample(eSample* sample) {
  if (sample) emitter->play(sample, static_cast<eSoundCallback*>(nullptr));
}

void eMenu::playFailSound() {
  if (time - lastFailTime < kFailInterval) return;
  playSample(samples[kFail]);
  lastFailTime = time;
}

// ---- Contexts ----

void eMenu::setItemGroup(int i, eMenuItemGroup* root, bool autoOpen, bool wasOpen) {
  if (i < 0 || i >= kContexts) errorf("eMenu::setItemGroup: no menu context %d (0 to %d).", i, kContexts - 1);
  eMenuContext& c = contexts[i];
  if (root) root->setDefaultItem();
  c.root = c.current = root;
  c.previous = nullptr;
  c.autoOpen = autoOpen;
  c.wasOpen = wasOpen;
}

void eMenu::setActive(bool on, bool fadeBackground) {
  if (on == active) return;
  eMenuContext* ctx = &contexts[1];
  if (!ctx->root) return;  // nothing to show
  if (on) {
    sendMenuActivate(ctx);
    setAnimModeBgDown(ctx);
  } else {
    setAnimModeBgUp(ctx);
  }
  active = on;
  fadeMenuBackground = fadeBackground;
}

eMenuContext* eMenu::getMenuContext() {
  for (int i = 0; i < kContexts; ++i) {
    eMenuContext* c = &contexts[i == 1 && useThirdContext ? 2 : i];
    if (c->root && c->root->isActive()) return c;
  }
  return nullptr;
}

eMenuItemGroup* eMenu::currentPanel() const {
  return active && activeContext ? activeContext->current : nullptr;
}

void eMenu::finishAllRolls() {
  roll.set(0.0f);
  backgroundRoll.set(0.0f);
}

bool eMenu::sendMenuActivate(eMenuContext* ctx) {
  ctx->depth = 0;
  ctx->current = ctx->root;
  for (eMenuItemGroup*& p : ctx->stack) p = nullptr;
  activeContext = ctx;
  finishAllRolls();
  theGame._cheatCode.enter();
  if (listener) listener->menuActivated(kFreezeBit);
  cursor->activate();
  return true;
}

void eMenu::sendMenuCallback(int command) {
  if (command != 0 && listener) listener->menuCallback(command);
}

void eMenu::swapMenuPanel(eMenuContext* ctx, int command, bool reset, bool enter) {
  ctx->pendingCommand = command;
  ctx->pendingPanel = ctx->current;
  ctx->resetPending = reset;
  ctx->enterPending = enter;
  playEnterSound();
  ctx->current = ctx->previous;
  setAnimModeSwap(ctx);
}

void eMenu::hideMenuPanel(eMenuContext* ctx, int command) {
  ctx->pendingCommand = command;
  ctx->current = ctx->previous;
  ctx->pendingPanel = nullptr;
  ctx->resetPending = ctx->enterPending = true;
  setAnimModeBgUp(ctx);
}

void eMenu::discardQuestion(eMenuContext* ctx) {
  if (!ctx->questionOwner) return;
  ctx->previous = ctx->current;
  ctx->current = ctx->questionOwner;
  ctx->questionOwner = nullptr;
  swapMenuPanel(ctx, 0, false, true);
}

void eMenu::setAnimModeBgDown(eMenuContext*) {
  rollMode = BG_DOWN_IN_PROGRESS;
  backgroundRoll.duration = 10.0f;
  backgroundRoll.start(1.0f);
  roll.start(1.0f);
  doorFade = 0.0f;
}

void eMenu::setAnimModeBgUp(eMenuContext*) {
  rollMode = BG_UP_IN_PROGRESS;
  roll.start(0.0f);
  backgroundRoll.duration = 50.0f;
  backgroundRoll.start(0.0f);
  doorFade = 1.0f;
}

void eMenu::setAnimModeSwap(eMenuContext*) {
  rollMode = MENU_SWAP_OLD_GO_UP;
  roll.start(0.0f);
}

// ---- Rolls ----

void eMenu::animUpdate(eMenuContext* ctx, float dt) {
  if (!ctx || !ctx->current || !ctx->current->needRollUpdate()) return;
  backgroundRoll.update(dt);
  switch (rollMode) {
    case BG_DOWN_IN_PROGRESS:
      if (roll.update(dt) && atRest(backgroundRoll)) rollMode = NONE;
      break;
    case BG_UP_IN_PROGRESS:
      if (!(roll.update(dt) && atRest(backgroundRoll))) break;
      rollMode = NONE;
      eCursor::setGlobalAlpha(1.0f);
      sendMenuCallback(ctx->pendingCommand);
      ctx->pendingCommand = 0;
      ctx->current->selectionChanged(ctx->current->selected, -1);
      cursor->passivate();
      theGame._cheatCode.leave();
      if (listener) listener->menuPassivated(kFreezeBit);
      fadeMenuBackground = true;
      active = false;
      if (ctx->questionOwner) {
        std::cout << "eMenuContext::discardQuestion()" << eendl;
        ctx->current = ctx->questionOwner;
        ctx->questionOwner = nullptr;
      }
      activeContext = getMenuContext();
      break;
    case MENU_SWAP_OLD_GO_UP:
      if (!roll.update(dt)) break;
      // A swap without a pending panel (going back from a question) keeps
      // the panel on screen: the menu never runs without a current panel.
      if (ctx->pendingPanel) ctx->current->leave();
      sendMenuCallback(ctx->pendingCommand);
      if (ctx->pendingPanel) ctx->current = ctx->pendingPanel;
      if (ctx->resetPending) {
        ctx->current->setDefaultItem();
        ctx->current->selectionChanged(-1, ctx->current->selected);
      }
      {
        // The swap is over before the new panel enters: a panel that goes
        // back from its enter() (a search that cannot start) starts a swap
        // of its own, which must stand rather than be cleared here.
        const bool enter = ctx->enterPending;
        ctx->pendingPanel = nullptr;
        ctx->pendingCommand = 0;
        ctx->resetPending = ctx->enterPending = false;
        rollMode = MENU_SWAP_NEW_GO_DOWN;
        roll.start(1.0f);
        if (enter) ctx->current->enter();
      }
      break;
    case MENU_SWAP_NEW_GO_DOWN:
      if (roll.update(dt)) rollMode = NONE;
      break;
    default:
      break;
  }
}

// ---- Update ----

void eMenu::update(eAnimate* anim, float dt, float t, const eSRP* parentSRP, bool parentMoved) {
  thePopupMgr.update(dt);
  eMenuContext* ctx = getMenuContext();
  if (activeContext && activeContext != ctx) {
    activeContext->wasOpen = active;
    activeContext = ctx;
    if (!ctx) return;
    if (ctx->autoOpen) {
      if (!active) {
        sendMenuActivate(ctx);
        setAnimModeBgDown(ctx);
      }
      active = true;
    } else if (!ctx->wasOpen && active) {
      // Only an open menu closes: a closing roll of a closed menu would tell
      // the listener of a close it never heard open.
      setAnimModeBgUp(ctx);
      std::cout << ".setAnimModeBgUp" << eendl;
    }
    return;
  }
  activeContext = ctx;
  animUpdate(ctx, dt);
  if (!ctx || !ctx->current) {
    time += dt;
    eGroup::update(anim, dt, t, parentSRP, parentMoved);
    return;
  }
  const bool acceptNow = updatePanels(ctx, dt);
  eGroup::update(anim, dt, t, parentSRP, parentMoved);
  if (active) updateSelection(ctx, acceptNow);
}

bool eMenu::updatePanels(eMenuContext* ctx, float dt) {
  bool close = updateWorkingPanel(ctx, dt);
  bool maskAccept = false, maskBack = false;
  updateQuestion(ctx, maskAccept, maskBack);
  time += dt;
  bool menuPress = readMenuButton(ctx);

  // Accept and back.
  bool accept = false, back = false;
  if (!(eCheatCode::_isActive && eCheatCode::canEnterCheat())) {
    accept = ctx->current->getAccept() && !maskAccept;
    back = !ctx->questionOwner && eInputManager::isDown(kBackButton) && !maskBack;
    if (accept && back) accept = back = false;
  }
  if (menuPress && active && ctx->current->getBackTo()) {
    back = true;
    menuPress = false;
  }
  // The latches follow the buttons, rolls or not: a button held through a
  // swap does not act again on the next panel.
  bool acceptNow = accept && !acceptLatch && rollMode != BG_UP_IN_PROGRESS;
  bool backNow = back && !backLatch;
  acceptLatch = accept;
  if (!atRest(roll)) acceptNow = backNow = false;
  if (!atRest(backgroundRoll)) backNow = false;
  if (backNow && active && ctx->current->exitEnabled()) {
    playEnterSound();
    if (!ctx->current->getBackTo())
      close = true;
    else
      executeBackTo(close, 0);
  }
  backLatch = back;

  if (menuPress && !active && !close) {
    active = sendMenuActivate(ctx);
    setAnimModeBgDown(ctx);
    ctx->previous = ctx->current;
    ctx->current = ctx->root;
    ctx->root->setDefaultItem();
    playSample(samples[kOpen]);
    ctx->current->selectionChanged(-1, ctx->current->selected);
  } else if ((menuPress && active) || close) {
    ctx->previous = ctx->current;
    hideMenuPanel(ctx, 0);
  }
  return acceptNow;
}

// While open, after the group's own update: movement, the extra panel, accept.
void eMenu::updateSelection(eMenuContext* ctx, bool acceptNow) {
  eMenuItemGroup* cur = ctx->current;
  moveSelection(cur);
  // Extra panel, on the update its button goes down, rolling or not; but
  // never over a roll-up that still has a panel or a command to deliver.
  const bool extra = !acceptNow && cur->getExtraAccept();
  const bool pending = rollMode == MENU_SWAP_OLD_GO_UP || rollMode == BG_UP_IN_PROGRESS;
  if (extra && !extraLatch && !pending && cur->getExtraMIG()) {
    ctx->previous = cur;
    ctx->current = cur->getExtraMIG();
    swapMenuPanel(ctx, 0, true, true);
  }
  extraLatch = extra;
  if (acceptNow && ctx->current == cur && cur->itemCount() > 0) acceptSelection(ctx, cur);
}

// Panel update: the working panel (a question's owner while one is open)
// updates; true when it asks the menu to close.
bool eMenu::updateWorkingPanel(eMenuContext* ctx, float dt) {
  bool close = false;
  if (active) {
    eMenuItemGroup* working = ctx->questionOwner ? ctx->questionOwner : ctx->current;
    int action = working->preupdate(dt);
    if (action == 0) {
      const eMenuResult r = working->update(dt);
      if (r.code == MENU_CLOSE) {
        ctx->previous = ctx->current;
        hideMenuPanel(ctx, r.value);
      } else {
        action = r.value;
      }
    }
    if (action == 2) {
      executeBackTo(close, 0);
    } else if (action == 1) {
      close = true;
      std::cout << "forceBreak" << eendl;
    }
  }
  return close;
}

// Questions: a panel's question attached, answered or discarded; an answer
// masks the buttons that gave it.
void eMenu::updateQuestion(eMenuContext* ctx, bool& maskAccept, bool& maskBack) {
  if (active && rollMode == NONE) {
    eMenuItemGroup* working = ctx->questionOwner ? ctx->questionOwner : ctx->current;
    eMenuItemGroup* q = working->getQuestion();
    if (!q) {
      discardQuestion(ctx);
    } else if (!ctx->questionOwner) {
      readButtons(q);
      std::cout << "ATTACHING question" << eendl;
      ctx->questionOwner = ctx->current;
      ctx->previous = ctx->current;
      ctx->current = q;
      swapMenuPanel(ctx, 0, true, true);
    } else if (checkButtonAnswers(q, ctx->questionOwner)) {
      discardQuestion(ctx);
      maskAccept = eInputManager::isDown(kAcceptMask);
      maskBack = eInputManager::isDown(kBackButton);
    }
  } else if (!active) {
    discardQuestion(ctx);
  }
}

// Menu button: counts on the update it goes down, with the rolls at rest.
bool eMenu::readMenuButton(eMenuContext* ctx) {
  const bool menuDown = eInputManager::isDown(kMenuButton);
  bool menuPress = false;
  if (!ctx->questionOwner) {
    if (menuBlocked) {
      if (!menuDown) menuBlocked = false;
    } else if (menuDown && !menuLatch && atRest(roll) && atRest(backgroundRoll)) {
      menuPress = !active || ctx->current->exitEnabled();
    }
  }
  menuLatch = menuDown;
  return menuPress;
}

// Movement: the stick or the cross key steps the selection once per push.
void eMenu::moveSelection(eMenuItemGroup* cur) {
  if (cur->itemCount() > 0 && cur->isMovementEnabled()) {
    const eMenuItem* sel = cur->getSelectedItem();
    const bool askTarget = sel && sel->target && sel->target->askNextForMovementEnabled();
    if (!(askTarget && !sel->target->isMovementEnabled())) {
      const float a = eInputManager::getLY() + float(eInputManager::isDown(18)) - float(eInputManager::isDown(21));
      bool moved = false;
      if (std::fabs(a) < 0.7f) {
        directionLatch = 0;
      } else if (a > 0.7f && directionLatch != 1) {
        directionLatch = 1;
        moved = cur->prevItem();
      } else if (a <= -0.7f && directionLatch != -1) {
        moved = cur->nextItem();
        directionLatch = -1;
      }
      if (moved) playMoveSound();
    }
  }
}

// Accept on the current panel: a question's answer, else the selected item
// followed.
void eMenu::acceptSelection(eMenuContext* ctx, eMenuItemGroup* cur) {
  eMenuItem* item = cur->getSelectedItem();
  if (!item || !item->selectable()) return;
  if (eMenuItemGroup* owner = ctx->questionOwner) {
    playEnterSound();
    const eMenuResult r = owner->processAnswer(item->command & kAnswerBits);
    ctx->previous = ctx->current;
    ctx->questionOwner = nullptr;
    if (r.code == MENU_GOTO_PANEL && r.panel) {
      ctx->current = r.panel;
      swapMenuPanel(ctx, r.value, true, true);
    } else if (r.code == MENU_CLOSE) {
      hideMenuPanel(ctx, r.value);
    } else {
      ctx->current = owner;
      swapMenuPanel(ctx, r.value, true, false);
    }
  } else {
    followItem(item, ctx);
  }
}

void eMenu::followItem(eMenuItem* item, eMenuContext* ctx) {
  ctx->previous = ctx->current;
  const int r = ctx->current->enterItem(&ctx->current, listener);
  if (r == MENU_IN_PROGRESS) {
    std::cout << "MENU_IN_PROGRESS" << eendl;
    sendMenuCallback(item->command);
  } else if (r == MENU_ACCEPTED_NOT_CHANGED) {
    std::cout << "MENU_ACCEPTED_NOT_CHANGED" << eendl;
    playEnterSound();
    sendMenuCallback(item->command);
  } else if (r == MENU_IN_PROGRESS_NO_COMMAND) {
    std::cout << "MENU_IN_PROGRESS_NO_COMMAND" << eendl;
  } else if (r == MENU_CHANGED || r == MENU_CALL) {
    std::cout << "MENU_CHANGED" << eendl;
    if (!ctx->current) ctx->current = ctx->previous;  // a panel that wrote no target
    if (r == MENU_CALL || item->opcode == MENU_OPCODE_CALL) {
      if (ctx->depth >= eMenuContext::kStackDepth)
        errorf("eMenu: panel \"%s\" calls a fifth nested panel; the panel stack holds %d.",
               *ctx->previous->title.toString(), eMenuContext::kStackDepth);
      std::cout << "   -- CALL menuPanel saved at #" << ctx->depth << eendl;
      ctx->stack[ctx->depth++] = ctx->previous;
    }
    ctx->current->backTo = ctx->previous;
    swapMenuPanel(ctx, item->command, true, true);
  } else if (r == MENU_RETURN || r == MENU_RETURN_NO_COMMAND) {
    std::cout << (r == MENU_RETURN ? "MENU_RETURN" : "MENU_RETURN_NO_COMMAND") << eendl;
    if (ctx->depth == 0) {
      // Nothing was saved: the panel stays.
      std::cout << "   -- RETURN with no menuPanel saved" << eendl;
      ctx->current = ctx->previous;
      return;
    }
    ctx->current = ctx->stack[--ctx->depth];
    ctx->stack[ctx->depth] = nullptr;
    std::cout << "   -- RETURN menuPanel from #" << ctx->depth << eendl;
    swapMenuPanel(ctx, r == MENU_RETURN ? item->command : 0, false, true);
  } else {
    hideMenuPanel(ctx, item->command);
  }
}

void eMenu::executeBackTo(bool& close, int command) {
  eMenuContext* ctx = getMenuContext();
  if (!ctx || !ctx->current) return;
  eMenuItemGroup* cur = ctx->current;
  eMenuItemGroup* back = cur->getBackTo();
  if (!back) return;
  if (back->itemCount() == 0 && !back->getExtraMIG()) {
    cur->leave();
    close = true;
    return;
  }
  cur->backToChosen();
  cur->selectionChanged(cur->selected, -1);
  if (command == 0) command = cur->getBackToCommandID();
  if (eMenuItemGroup* owner = ctx->questionOwner) {
    owner->processAnswer(cur->itemCount() > 0 ? cur->items[0]->command & kAnswerBits : 0);
    // The owner rolls up and down again (no pending panel: it stays).
    ctx->pendingPanel = nullptr;
    setAnimModeSwap(ctx);
    std::cout << "eMenuContext::discardQuestion()" << eendl;
    ctx->current = owner;
    ctx->questionOwner = nullptr;
    backLatch = true;
    return;
  }
  if (ctx->depth > 0 && ctx->stack[ctx->depth - 1] == back) {
    ctx->stack[--ctx->depth] = nullptr;
    std::cout << "   -- POP backPanel from #" << ctx->depth << eendl;
  }
  ctx->previous = cur;
  ctx->current = back;
  swapMenuPanel(ctx, command, false, true);
  backLatch = true;
}

void eMenu::restart(eAnimate* anim) {
  eGroup::restart(anim);
  cursor->restart();
}
