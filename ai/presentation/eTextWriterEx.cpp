#include "ai/presentation/eTextWriterEx.h"

#include <algorithm>

#include "ai/presentation/eSpeaking.h"
#include "app/eApplication.h"
#include "engine/anim/eAnimate.h"
#include "engine/render/eBitmap.h"
#include "engine/render/eMaterial.h"
#include "engine/scene/eGroup.h"
#include "foundation/eLang.h"
#include "foundation/eMsg.h"
#include "foundation/natives/eEnumMsg.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/gle.h"
#include "script/runtime/Actor.h"
#include "script/runtime/NodeRefLinker.h"
#include "ui/hud/eUIManager.h"
#include "ui/menus/eInteractiveMIG.h"
#include "ui/text/eFont.h"
#include "ui/text/eTextField.h"

E_REGISTER(eTextWriterEx, Gadget, 0x3f39ac2f);

namespace {

const ePoint4 kShown(1, 1, 1, 1);
const ePoint4 kHidden(0, 0, 0, 0);
const ePoint4 kWhiteClear(1, 1, 1, 0);

constexpr float kCentreMargin = 48.0f;

const eString* stringParam(eMsg* msg) {
  const eString2* s = objectAs<eString2>(paramOf(msg));
  return s ? &s->value : nullptr;
}

float numberParam(eMsg* msg) {
  const eFloat* f = objectAs<eFloat>(paramOf(msg));
  return f ? f->value : 0.0f;
}

}  // namespace

eTextWriterEx::eTextWriterEx() { ++instanceCounter; }

eTextWriterEx::~eTextWriterEx() {
  if (registeredWith) registeredWith->removeWatchingCallback(this);
  if (drawRegistered && eApplication::_Current) eApplication::_Current->removePostDrawCallback(this);
  if (--instanceCounter < 0) error("eTextWriter instance counter < 0");
  if (instanceCounter == 0 && textFieldInitialized) {
    for (eRef<eTextField>& f : textFields) {
      if (f && f->getParent()) f->getParent()->detachChild(f.get());
      f = nullptr;
    }
    if (rewindTextField && rewindTextField->getParent()) rewindTextField->getParent()->detachChild(rewindTextField.get());
    rewindTextField = nullptr;
    textGroup = nullptr;  // the empty group stays in the UI tree
    whoWroteLast = nullptr;
    textFieldInitialized = false;
  }
}

E_FEATURES(kTextWriterFeatures)
  E_FPROP("topMargin", eTextWriterEx, topMargin, 300.0f),
  E_FPROP("leftMargin", eTextWriterEx, leftMargin, 50.0f),
  E_FPROP("textSize", eTextWriterEx, textSize, 0.5f),
  E_FPROP("lineSpacing", eTextWriterEx, lineSpacing, 30.0f),
  E_FPROP("icon1PosX", eTextWriterEx, icon1PosX, 10.0f),
  E_FPROP("icon1PosY", eTextWriterEx, icon1PosY, 400.0f),
  E_FPROP("icon1Scl", eTextWriterEx, icon1Scl, 1.0f),
  E_FPROP("icon2PosX", eTextWriterEx, icon2PosX, 10.0f),
  E_FPROP("icon2PosY", eTextWriterEx, icon2PosY, 400.0f),
  E_FPROP("icon2Scl", eTextWriterEx, icon2Scl, 1.0f),
  E_FPROP("colorR", eTextWriterEx, colorR, 0.8f),
  E_FPROP("colorG", eTextWriterEx, colorG, 0.8f),
  E_FPROP("colorB", eTextWriterEx, colorB, 0.8f),
  E_SPROP("icon1Name", eTextWriterEx, icon1Name, ""),
  E_SPROP("icon2Name", eTextWriterEx, icon2Name, ""),
  E_SPROP("icon3Name", eTextWriterEx, icon3Name, ""),
  E_SPROP("actor1Name", eTextWriterEx, actor1Name, "."),
  E_SPROP("actor2Name", eTextWriterEx, actor2Name, "."),
  E_SPROP("actor3Name", eTextWriterEx, actor3Name, "."),
  E_SPROP("actor4Name", eTextWriterEx, actor4Name, "."),
  E_FPROP("numInterpolationFrames", eTextWriterEx, numInterpolationFrames, 0.0f),
  E_MSG("setTag", eString2),
  E_MSG("setAnim", eString2),
  E_MSG("setActor", eFloat),
  E_MSG("startMovie"),
  E_MSG("endMovie"),
  E_STATUS("isWorking"),
  E_MSG("setText", eString2),
  E_MSG("setIcon", eFloat),
  E_MSG("hideIcon"),
  E_BPROP("isVoiceMode", eTextWriterEx, isVoiceMode, false),
  E_EVENT("textFinished"),
  E_MSG("addText", eString2),
  E_MSG("setLetterTime", eFloat),
  E_BPROP("hideLastLine", eTextWriterEx, hideLastLine, true),
  E_BPROP("centerText", eTextWriterEx, centerText, false),
  E_FPROP("rightMargin", eTextWriterEx, rightMargin, 16.0f),
  E_SPROP("variableName", eTextWriterEx, variableName, ""),
  E_MSG("setVarValue", eFloat),
E_FEATURES_END

int eTextWriterEx::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kTextWriterFeatures, self, eObject::handler);
  auto* g = static_cast<eTextWriterEx*>(self);
  if (!g) return eObject::handler(self, msg);
  const eString* s = stringParam(msg);
  if (msg->equals("setTag")) {
    g->showText(s ? *s : eString(""), true);
  } else if (msg->equals("setText")) {
    g->showText(s ? *s : eString(""), false);
  } else if (msg->equals("setAnim")) {
    g->setAnim(s ? *s : eString(""));
  } else if (msg->equals("setActor")) {
    g->setActor(numberParam(msg));
  } else if (msg->equals("startMovie")) {
    g->mcastToVoiceActors("movieStarted");
  } else if (msg->equals("endMovie")) {
    g->mcastToVoiceActors("movieFinished");
  } else if (msg->equals("setLetterTime")) {
    g->letterTime = numberParam(msg);
  } else if (msg->equals("setVarValue")) {
    g->varValue = static_cast<int>(numberParam(msg));
  } else if (msg->equals("setIcon") || msg->equals("hideIcon") || msg->equals("addText")) {
    // Accepted; the icons are not drawn.
  } else {
    return eObject::handler(self, msg);
  }
  return 1;
}

// ---- Life ----

void eTextWriterEx::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  eGroup* ui = theUIManager.getUIGroup(nullptr, true);
  if (!textFieldInitialized) {
    textGroup = new eGroup;
    textGroup->setName(eString(TEXT_FIELDS_GROUP_NAME));
    if (ui) ui->attachChild(textGroup.get(), -1);
    for (eRef<eTextField>& f : textFields) {
      f = new eTextField(kLineLetters);
      f->setName(eString(""));
      f->posX = f->posY = 0.0f;
      textGroup->attachChild(f.get(), -1);
    }
    rewindTextField = new eTextField(3);
    rewindTextField->setName(eString("rewindTextField"));
    rewindTextField->posX = 700.0f;
    rewindTextField->posY = 340.0f;
    rewindTextField->setText("#REWIND#", false);
    textGroup->attachChild(rewindTextField.get(), -1);
    textFieldInitialized = true;
  }
  const eString* iconNames[3] = {&icon1Name, &icon2Name, &icon3Name};
  for (int i = 0; i < 3; ++i) icons[i] = loadIcon(*iconNames[i]);
  if (eApplication::_Current && !drawRegistered) {
    eApplication::_Current->addPostDrawCallback(this);
    drawRegistered = true;
  }
  if (eScene* scene = eScene::current(); scene && !registeredWith) {
    scene->addWatchingCallback(this);  // the actor may outlive the scene
    registeredWith = scene;
  }
  fadeCount[0] = fadeCount[1] = -1;
  if (isVoiceMode)
    for (const eString* path : {&actor1Name, &actor2Name, &actor3Name, &actor4Name}) addActor(*path);
  eTextWriterTagChecker walk(this);
  if (s) s->traverse(walk);
}

void eTextWriterEx::end(Actor* a, State* s) {
  if (whoWroteLast == actor) whoWroteLast = nullptr;
  if (drawRegistered && eApplication::_Current) eApplication::_Current->removePostDrawCallback(this);
  drawRegistered = false;
  if (registeredWith) registeredWith->removeWatchingCallback(this);
  registeredWith = nullptr;
  Gadget::end(a, s);
}

void eTextWriterEx::restart() {
  if (whoWroteLast == actor || !whoWroteLast) {
    whoWroteLast = nullptr;
    if (rewindTextField) rewindTextField->setFlags(eNode::kVisible, false);
    for (eRef<eTextField>& f : textFields)
      if (f) {
        f->setText(u"", false);
        f->setFlags(eNode::kEnabled | eNode::kEnabledAtBegin, false);
      }
  }
  idle = true;
  letterTime = 3.0f;
  elapsed = 0.0f;
  text = eStringW();
  currentActor = 0;
  varValue = 0;
}

void eTextWriterEx::addActor(const eString& path) {
  const eString linkName = name + eString::printf("actor%d", voiceActors.length());
  eNode* n = NodeRefLinker::link(actor, actor, linkName, path, &Actor::_TypeInfo, actor ? actor->script.get() : nullptr);
  Actor* va = n && n->instanceOf(&Actor::_TypeInfo) ? static_cast<Actor*>(n) : actor;
  voiceActors.add(va);
  Gadget* g = va ? va->findGadget(&eSpeaking::_TypeInfo) : nullptr;
  if (!g) error("Cannot found eSpeaking gadget\nin actor '%s' / '%s'.", *path, va ? *va->getName() : "");
  speakers.add(static_cast<eSpeaking*>(g));
}

eRef<eMaterial> eTextWriterEx::loadIcon(const eString& file) {
  if (file.isEmpty()) return nullptr;
  eRef<eBitmap> image = eBitmap::get(file);
  eRef<eMaterial> m = new eMaterial(image.get());
  m->setTwoSided(true);
  m->setTranspMode(eMaterial::TM_BLEND);
  return m;
}

// ---- Showing a text ----

void eTextWriterEx::showText(const eString& newTag, bool voice) {
  if (voice) {
    if (!isVoiceMode) error("setTag(): property 'isVoiceMode' should be set.");
    if (rewindTextField) rewindTextField->setFlags(eNode::kVisible, true);
  }
  done = lastPage = false;
  letterIndex = lineIndex = 0;
  idle = false;
  holdTime = 0.0f;
  if (!finished) elapsed = 0.0f;
  if (newTag.isEmpty()) {
    finished = true;
    if (!voice && rewindTextField) rewindTextField->setFlags(eNode::kVisible, false);
    return;
  }
  tag = newTag;
  textConverted = false;
  updateTextField();
  finished = false;
  fadeCount[0] = fadeCount[1] = -1;
  for (eRef<eTextField>& f : textFields)
    if (f) f->setColor(kWhiteClear, -1);
  if (voice && hasVoice && currentActor < speakers.length() && speakers[currentActor]) {
    speakers[currentActor]->writer = this;
    speakers[currentActor]->say(tag);
  }
}

eStringW eTextWriterEx::getTextLine(eStringW& rest) {
  return theFont->getTextLine(rest, leftMargin, rightMargin - kCentreMargin, textSize, false, nullptr);
}

void eTextWriterEx::sceneGone(eScene* scene) {
  if (scene == registeredWith) registeredWith = nullptr;
}

eTextField* eTextWriterEx::fieldFor(int i, int letters) {
  eRef<eTextField>& f = textFields[i];
  // A field shows one letter less than it holds.
  if (letters < f->getMaxLetters()) return f.get();
  eRef<eTextField> bigger = new eTextField(letters + 1);
  bigger->setName(f->getName());
  for (u32 flag : {eNode::kEnabled, eNode::kEnabledAtBegin, eNode::kVisible}) bigger->setFlags(flag, f->hasFlags(flag));
  if (eGroup* parent = f->getParent()) {
    const int at = parent->indexOfChild(f.get());
    parent->detachChild(f.get());
    parent->attachChild(bigger.get(), at);
  }
  f = bigger;
  return f.get();
}

void eTextWriterEx::updateTextField() {
  if (!textConverted) {
    hasVoice = false;
    text = tag.isEmpty() ? eStringW() : theLang.convert(hasVoice, tag);
    if (!variableName.isEmpty()) {
      const eStringW var(variableName);
      const int at = text.findSubString(var);
      if (at > 0) {
        const int after = std::min(text.length(), at + var.length() + 1);
        text = text.left(at) + eStringW::printf("%d", varValue) + text.mid(after, text.length() - after);
      }
    }
    textConverted = true;
  }
  if (text.isEmpty()) return;
  eStringW rest = text;
  for (int i = 0; i < 2; ++i) {
    const eStringW line = getTextLine(rest);
    lineLength[i] = line.length();
    lineLetters[i] = theFont->getTextLength(*line);
    eTextField* field = fieldFor(i, lineLetters[i]);
    lastPage = rest.isEmpty();
    if (line.isEmpty()) {
      field->setText(u"", false);
      if (i == 0) textFields[1]->setText(u"", false);
      return;
    }
    whoWroteLast = actor;
    field->posY = topMargin + static_cast<float>(i) * lineSpacing;
    field->posX = leftMargin;
    if (centerText) {
      const float w = theFont->getTextScreenWidth(*line, textSize);
      field->posX = leftMargin + (ORTHO_W - kCentreMargin - std::max(leftMargin, kCentreMargin) - w) / 2;
    }
    field->scale = textSize;
    field->setColor(i == 0 && !lastPage ? kShown : kHidden, -1);
    field->setText(*line, false);
    field->setFlags(eNode::kEnabled, true);
  }
}

// ---- Typing ----

void eTextWriterEx::postUpdate() {
  if (idle) return;
  eScene* scene = eScene::current();
  updateLetters(scene ? scene->getPlayer().delta : 1.0f);
}

void eTextWriterEx::sendEvent(const char* event) {
  eMsg msg{eString(event)};
  if (actor) send(actor, &msg);
}

void eTextWriterEx::updateLetters(float step) {
  elapsed += step;
  if (finished) {
    const float fade = elapsed < kFadeTime ? 1.0f - elapsed / kFadeTime : 0.0f;
    for (int i = 0; i < 2; ++i)
      if (fadeCount[i] != -1)
        for (int l = 0; l < fadeCount[i]; ++l) textFields[i]->setLetterColor(l, ePoint4(1, 1, 1, fade));
    if (elapsed > kFadeTime) {
      tag = eString("");
      text = eStringW();
      updateTextField();
      finished = false;
      fadeCount[0] = fadeCount[1] = -1;
      for (eRef<eTextField>& f : textFields) {
        f->setText(u"", false);
        f->setFlags(eNode::kEnabled, false);
      }
      rewindTextField->setFlags(eNode::kVisible, false);
      idle = true;
    }
  } else if (elapsed >= letterTime) {
    eTextField* field = textFields[lineIndex].get();
    field->setLetterColor(letterIndex, kShown);
    fadeCount[lineIndex] = letterIndex + 2;
    ++letterIndex;
    const bool lineComplete = letterIndex > lineLetters[lineIndex];
    bool textComplete = false;
    if (lastPage && lineComplete) {
      letterIndex = lineLetters[lineIndex];
      holdTime += step;
      textComplete = holdTime > kHoldLimit;
    }
    const bool advance = (lineIndex == 0 && lineComplete) || (lineIndex == 1 && lineComplete && !lastPage) || textComplete;
    if (advance) {
      ++lineIndex;
      if (!textComplete && lineIndex == 1) {
        letterIndex = 0;  // typing goes on in the lower line
      } else {
        // The page's end: the text is done, or the box scrolls a line.
        lineIndex = 1;
        letterIndex = 0;
        if (textComplete) {
          finished = hideLastLine;
          sendEvent("textFinished");
          done = true;
          return;
        }
        text = text.mid(lineLength[0], text.length() - lineLength[0]);
        elapsed = letterTime - 0.001f;
        updateTextField();
        letterIndex = 0;
      }
    }
    elapsed -= letterTime;
  } else {
    const float a = std::clamp(elapsed / letterTime, 0.0f, 1.0f);
    textFields[lineIndex]->setLetterColor(letterIndex, ePoint4(1, 1, 1, a));
  }
  if (!subtitlesEnabled && hasVoice)
    for (eRef<eTextField>& f : textFields) f->setColor(kHidden, -1);
}

void eTextWriterEx::setTextTime(float frames) {
  const int glyphs = text.isEmpty() ? 0 : theFont->getTextLength(*text);
  // A text of tags only has no letters to spread the speech over.
  if (glyphs <= 0) {
    letterTime = 3.0f;
    return;
  }
  letterTime = std::clamp((frames - kHoldLimit) / static_cast<float>(glyphs), 0.05f, 100.0f);
}

// ---- Voice ----

void eTextWriterEx::update(eAnimate*) {
  if (!isVoiceMode) return;
  if (!eInputManager::isDown(kSkipButton)) {
    skipHeld = false;
    return;
  }
  if (skipHeld) return;
  skipHeld = true;
  finished = true;
  done = true;
  if (hasVoice && currentActor < speakers.length() && speakers[currentActor]) speakers[currentActor]->stop();
}

bool eTextWriterEx::isWorking() {
  if (!done) return true;
  return hasVoice && !speakers.isEmpty() && currentActor < speakers.length() && speakers[currentActor] &&
         speakers[currentActor]->isSpeaking();
}

bool eTextWriterEx::getStatus(const eString& status, eObject* param) {
  if (status == "isWorking") return isWorking();
  return Gadget::getStatus(status, param);
}

void eTextWriterEx::setActor(float n) {
  const int i = static_cast<int>(n);
  if (i < 0 || i > 3) error("eTextWriter::setActor() param out of range ! Param == %d \n", i);
  currentActor = i;
}

void eTextWriterEx::setAnim(const eString& anim) {
  Actor* a = currentActor < voiceActors.length() ? voiceActors[currentActor] : nullptr;
  const int track = a ? a->getPlayer().getAnimByName(anim) : -1;
  if (track < 0)
    error("setAnim/hanlder: Anim <%s> not found in actor #%i (%s).", *anim, currentActor, a ? *a->getName() : "");
  a->getPlayer().play(track, numInterpolationFrames, 0, 0);
}

void eTextWriterEx::checkAnim(const eString& anim, int index, State* state) {
  if (index < 0 || index >= voiceActors.length()) error("setAnim/checkAnim: Actor index %i is wrong.", index);
  Actor* a = voiceActors[index];
  if (a->getPlayer().getAnimByName(anim) < 0 && NodeRefLinker::_LinkMode == NodeRefLinker::kFatal)
    error("setAnim/checkAnim: Anim <%s> not found in actor #%i (%s) in state <%s>.", *anim, index, *a->getName(),
          *stateName(state));
}

void eTextWriterEx::mcastToVoiceActors(const char* event) {
  for (Actor* a : voiceActors) {
    if (a == actor) continue;
    eMsg msg{eString(event)};
    actor->send(a, &msg);
  }
}
