#include "script/runtime/gadgets/Anim.h"

#include <cmath>
#include <iomanip>
#include <iostream>

#include "engine/scene/eTraverseAction.h"
#include "engine/scene/geometry/eTriMesh.h"
#include "foundation/console.h"
#include "script/runtime/Actor.h"
#include "script/runtime/GameLink.h"
#include "foundation/eMsg.h"
#include "foundation/eRnd.h"
#include "sdk/host/options.h"

E_REGISTER(Anim, Gadget, 0x20001);
E_REGISTER(AnimDumper, Gadget, 0x20007);

bool Anim::_LightAnimCheck = false;
bool Anim::_ListUnreferencedAnims = false;

namespace {

// The missing-track texts "-lac" has reported, for the whole run.
eArray<eString>& reportedMissingTracks() {
  static eArray<eString> reported;
  return reported;
}

// The nearest non-empty text of the state and its owners.
const eString& nearest(State* state, const Script* script, eString State::*text) {
  static const eString none;
  for (State* s = state; s; s = s->getOwner(script))
    if (!(s->*text).isEmpty()) return s->*text;
  return none;
}

}  // namespace

// ---- The actions of begin ----

class Anim::AnimLinker : public StateAction {
 public:
  explicit AnimLinker(Anim* anim) : anim(anim) {}
  // The state keeps the id of the actor begun last (the listing reads it);
  // each actor plays, and the track optimizer reads, by its own.
  void action(State* s) override {
    s->animTrackId = anim->trackIds[s->index] = static_cast<s16>(anim->findTrackIDByState(s, anim->actor));
  }
  Anim* anim;
};

void Anim::MarkRequiredTracks::action(State* s) {
  const int id = anim->findTrackIDByState(s, actor);
  if (id >= 0 && id < marks.length()) marks[id] = 1;
}

class Anim::HideNodes : public eTraverseAction {
 public:
  explicit HideNodes(Anim* anim) : anim(anim) {}
  int action(eNode* node) override {
    if (!node->instanceOf(&eTriMesh::_TypeInfo)) return kContinue;
    if (anim->isTriMeshActive(node))
      node->setFlags(eNode::kVisible, true);
    else
      node->setFlags(eNode::kVisible | eNode::kEnabled | eNode::kEnabledAtBegin, false);
    return kContinue;
  }
  Anim* anim;
};

// ---- Resolving tracks ----

Anim::Anim() { setName(eString("anim")); }

const eString& Anim::findAnimTrackName(State* state, const Script* script) const {
  return nearest(state, script, &State::animTrackName);
}

const eString& Anim::findAnimNamespace(State* state, const Script* script) const {
  return nearest(state, script, &State::animNamespace);
}

int Anim::getTrackID(const State* state) const {
  return state->index < trackIds.length() ? trackIds[state->index] : -1;
}

int Anim::findTrackIDByState(State* state, Actor* a) {
  const Script* script = a->script;
  const eString& trackName = findAnimTrackName(state, script);
  if (trackName.isEmpty()) return -1;
  const eString& space = findAnimNamespace(state, script);
  const eString full = space.isEmpty() ? trackName : space + "_" + trackName;
  const eAnimate& player = a->getPlayer();
  eString tried = prefix.isEmpty() ? full : prefix + full;
  int id = player.getAnimByName(tried);
  eString text = "\"" + tried + "\"";
  if (id < 0 && !prefix.isEmpty()) {
    tried = "com_" + full;
    id = player.getAnimByName(tried);
    text += " / \"" + tried + "\"";
  }
  if (id < 0) {
    const eString stateName = state->getFullName(script);
    if (_LightAnimCheck) {
      eArray<eString>& reported = reportedMissingTracks();
      if (reported.find(text) < 0) {
        reported.add(text);
        warn("Animation %s not found.\n\nstate: \"%s\".", *text, *stateName);
      }
      return 0;
    }
    std::clog << kDumpSeparator << '\n' << std::endl;
    player.dumpTracks(std::clog);
    std::clog << kDumpSeparator << '\n' << std::endl;
    error("Animation %s not found.\n\nstate: \"%s\".", *text, *stateName);
  }

  const ModelSetView* set = a->modelCache ? findModelSet(a) : nullptr;
  if (set && set->models.length() > 1)
    for (const ModelSetView::Model& m : set->models) {
      if (id < m.tracks.length() && m.tracks[id] == full) continue;
      if (!_LightAnimCheck) error("Model '%s': Animation: '%s' not present at position %i.", *m.name, *full, id);
      std::cout << *eString::printf("Model '%s': Animation: '%s' not present at position %i.\n", *m.name, *full, id)
                << std::flush;
    }
  return id;
}

bool Anim::isTriMeshActive(eNode* node) const {
  const eString& n = node->getName();
  return n.startsWith(prefix) || n.startsWith("com_") || n.startsWith(altGeoPrefix);
}

// ---- Lifecycle ----

void Anim::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  Script* script = a->script;
  trackIds.empty();
  for (int i = 0; i < script->states.length(); ++i) trackIds.add(-1);
  AnimLinker linker(this);
  script->traverse(linker);
  if (!prefix.isEmpty()) {
    HideNodes hide(this);
    a->traverse(hide);
    scriptModelLink().registerActorToOptimize(a);
  }
  if (_ListUnreferencedAnims) listTracks();
}

void Anim::listTracks() {
  const eAnimate& player = actor->getPlayer();
  const int n = player.numTracks();
  eArray<u8> marks;
  for (int i = 0; i < n; ++i) marks.add(0);
  MarkRequiredTracks mark(marks, this, actor);
  actor->script->traverse(mark);
  int marked = 0;
  for (u8 m : marks) marked += m;

  std::cout << kDumpSeparator << eendl;
  std::cout << "MarkRequiredTracks: " << marked << " of " << n << eendl;
  std::cout << "script: " << actor->scriptName << eendl;
  const char* models = actor->script->getMiscTextProp("models", nullptr);
  if (!models) models = actor->script->getMiscTextProp("mesh", nullptr);
  if (models) std::cout << "models/mesh = '" << models << "'." << eendl;
  for (int i = 0; i < n; ++i) {
    std::cout << std::setw(3) << i << ": ";
    if (marks[i])
      std::cout << egreen << std::setw(30) << *player.getTrack(i)->name << " is required";
    else
      std::cout << ewhite << std::setw(30) << *player.getTrack(i)->name;
    std::cout << enormal << eendl;
  }
  std::cout << kDumpSeparator << eendl;
}

void Anim::restart() {
  latency = 0.0f;
  loops = 1.0f;
  finished = false;
  currentTrack = -1;
  shiftArgCount = 0;
  dirty = false;
}

void Anim::shift(State*, ShiftInfo2& info) {
  shiftBlendTime = info.blendTime;
  shiftEaseFrom = info.ease1;
  shiftEaseTo = info.ease2;
  shiftArgCount = info.argCount;
}

void Anim::enter(State* entered) {
  const int id = getTrackID(entered);
  if (id < 0) return;
  if (currentTrack < 0) {
    playedBlend = playedOffset = playedEaseIn = playedEaseOut = 0.0f;
    playTrack(id, playedBlend, playedOffset, playedEaseIn, playedEaseOut);
    return;
  }
  if (id == currentTrack && !dirty) return;
  const int k = shiftArgCount;
  const float easeFrom = k >= 2 ? shiftEaseFrom : blendEaseFrom;
  const float easeTo = k == 3 ? shiftEaseTo : blendEaseTo;
  const auto fraction = [](float ease) { return std::fmin(std::fmax(0.02f * ease, 0.0f), 1.0f); };
  playedBlend = k >= 1 ? shiftBlendTime : blendTime;
  playedOffset = latency;
  playedEaseIn = fraction(easeFrom);
  playedEaseOut = fraction(easeTo);
  playTrack(id, playedBlend, playedOffset, playedEaseIn, playedEaseOut);
  shiftArgCount = 0;
}

// ---- Playing ----

void Anim::playTrack(int track, float blend, float timeOffset, float easeIn, float easeOut) {
  if (track == currentTrack && !dirty) return;
  eAnimate& player = actor->getPlayer();
  const eTrack* t = player.getTrack(track);
  if (!t) return;  // a light check's stand-in track 0 of a player without tracks
  dirty = false;
  loops = 1.0f;
  finished = false;
  float start = useRandomFrame ? eRnd::ranf() * t->length() : startFrame;
  if (blend < 0.0f) {
    // At the old track's phase; without one (nothing played yet, or a track
    // of no length) from the start frame.
    const eTrack* old = player.getTrack(currentTrack);
    const float oldLength = old ? old->length() : 0.0f;
    if (oldLength > 0.0f)
      start += t->length() * static_cast<float>(std::fmod(player.newest().localTime, oldLength)) / oldLength;
    blend = -blend - 1.0f;
    if (!(blend > 0.0f)) blend = 0.0f;
  }
  currentTrack = track;
  player.play(track, blend, timeOffset + start, start);
  eAnimState& slot = player.newest();
  slot.blendEaseFrom = easeIn;
  slot.blendEaseTo = easeOut;
  if (loopType >= 0) slot.loopType = static_cast<eAnimLoopType>(loopType);
  if (endFrame >= 0.0f) slot.interval.max = slot.interval.min + endFrame;
}

void Anim::update(eAnimate*) {
  if (!actor) return;  // the actor has not begun, or has ended
  eAnimate& player = actor->getPlayer();
  if (player.numTracks() == 0) return;
  const eAnimState& slot = player.newest();
  const bool wasFinished = finished;
  if (player.computeRate() < 0.0f) {
    latency = 0.0f;
    finished = slot.localTime < 0.0f;
    if (finished && !wasFinished) sendAnimFinished();
    return;
  }
  const float length = slot.length();
  if (slot.loopType == REPEAT) {
    if (slot.localTime >= length * loops) {
      finished = true;
      latency = slot.localTime - length * loops;
      loops += 1.0f;
      if (sendFinishedInLooping) sendAnimFinished();
      if (!allowLatencyTrackingRepeat) latency = 0.0f;
    } else {
      latency = 0.0f;
      finished = false;
    }
    return;
  }
  latency = slot.localTime - length;
  finished = latency >= 0.0f;
  if (!allowLatencyTrackingSingle) latency = 0.0f;
  if (finished && !wasFinished) sendAnimFinished();
  if (!finished) latency = 0.0f;
}

void Anim::sendAnimFinished() {
  finishedMsg.value = latency;
  send(actor, &finishedMsg);
}

float Anim::getFrame() { return actor ? actor->getPlayer().newest().localTime : 0.0f; }

bool Anim::getStatus(const eString& status, eObject* param) {
  if (status == "isFinished") return finished;
  if (status == "isBlending") return actor && actor->getPlayer().count > 1;
  if (status == "isFinishedN")
    if (const eFloat* n = objectAs<eFloat>(param)) return n->value < loops;
  return Gadget::getStatus(status, param);
}

// ---- Messages ----

namespace {
constexpr host::Option kAnimOptions[] = {
    {"-lac", false, "check light animations"},
    {"-lua", false, "list unreferenced animations"},
};
constexpr host::OptionTable kAnimOptionTable{"Anim", kAnimOptions};
}  // namespace

const host::OptionTable& Anim::optionTable() { return kAnimOptionTable; }

E_FEATURES(kAnimFeatures)
  E_BPROP("sendFinishedInLooping", Anim, sendFinishedInLooping, false),
  E_BPROP("useRandomFrame", Anim, useRandomFrame, false),
  E_FPROP("startFrame", Anim, startFrame, 0.0f),
  E_FPROP("endFrame", Anim, endFrame, -1.0f),
  E_FPROP("blendTime", Anim, blendTime, 0.0f),
  E_FPROP("blendEaseTo", Anim, blendEaseTo, 0.0f),
  E_FPROP("blendEaseFrom", Anim, blendEaseFrom, 0.0f),
  E_BPROP("allowLatencyTrackingSingle", Anim, allowLatencyTrackingSingle, false),
  E_BPROP("allowLatencyTrackingRepeat", Anim, allowLatencyTrackingRepeat, false),
  E_IPROP("loopType", Anim, loopType, Anim::kTrackLoopType),
  E_SPROP("prefix", Anim, prefix, nullptr),
  E_SPROP("altGeoPrefix", Anim, altGeoPrefix, nullptr),
  E_ICONST("DEFAULT", Anim::kTrackLoopType),
  E_ICONST("SINGLE", SINGLE),
  E_ICONST("REPEAT", REPEAT),
  E_ICONST("QUARTZ", QUARTZ),
  E_MSG("dirty"),
  E_MSG("pause"),
  E_MSG("resume"),
  E_MSG("setRate", eFloatPair),
  E_MSG("setRate", eFloat),
  E_EVENT("finished"),
  E_STATUS("isFinished"),
  E_STATUS("isFinishedN", eFloat),
  E_STATUS("isBlending"),
  E_SIMPLE_PROC("getFrame", Anim, getFrame),
E_FEATURES_END

int Anim::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kAnimFeatures, self, Gadget::handler);
  if (msg->equals("parseOption")) {
    const eString* option = optionOf(msg, kAnimOptionTable);
    if (option && *option == "-lac") {
      _LightAnimCheck = true;
      return 1;
    }
    if (option && *option == "-lua") {
      _ListUnreferencedAnims = true;
      return 1;
    }
    return Gadget::handler(self, msg);
  }
  Anim* anim = static_cast<Anim*>(self);
  if (msg->equals("dirty")) {
    anim->dirty = true;
    return 1;
  }
  if ((msg->equals("pause") || msg->equals("resume")) && anim->actor) {
    msg->equals("pause") ? anim->actor->pause() : anim->actor->resume();
    return 1;
  }
  if (msg->equals("setRate") && anim->actor) {
    eRefCounter* box = paramOf(msg);
    eAnimate& player = anim->actor->getPlayer();
    if (const eFloatPair* p = objectAs<eFloatPair>(box)) {
      player.setRate(p->a, p->b);
    } else if (const eFloat* f = objectAs<eFloat>(box)) {
      player.setRate(f->value, 0.0f);
    } else {
      anim->error("Anim::setRate(): unknown msg type %s.", "eObject");
    }
    return 1;
  }
  return Gadget::handler(self, msg);
}

// ---- AnimDumper ----

E_FEATURES(kAnimDumperFeatures)
  E_SPROP("name", AnimDumper, dumperName, nullptr),
  E_BPROP("perFrameLog", AnimDumper, perFrameLog, false),
E_FEATURES_END

E_TABLE_HANDLER(AnimDumper, Gadget, kAnimDumperFeatures)

eRef<AnimDumper> factoryAnimDumper() { return new AnimDumper; }
