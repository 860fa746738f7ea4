#include "script/runtime/eReplicator.h"

#include <cstring>

#include "engine/scene/eKeyToggles.h"
#include "foundation/errors.h"
#include "foundation/platform/gle.h"
#include "script/runtime/Actor.h"
#include "foundation/eMsg.h"

eReplicator theReplicator;
bool eRplBufferPlayer::_FromReplicator = false;

// ---- The frame ----

void eRplBuffer::endSave() {
  length = position;
  data[0] = static_cast<u8>(length >> 8);
  data[1] = static_cast<u8>(length);
  position = -1;
}

void eRplBuffer::put(const void* bytes, int n) {
  if (position < 0 || position + n > E_MAX_RPL_BUFFER_SIZE)
    errorf("eRplBuffer::put: buffer overrun (E_MAX_RPL_BUFFER_SIZE = %i).", E_MAX_RPL_BUFFER_SIZE);
  std::memcpy(data + position, bytes, static_cast<size_t>(n));
  position += n;
}

void eRplBuffer::putS(u16 v) {
  const u8 b[2] = {static_cast<u8>(v >> 8), static_cast<u8>(v)};
  put(b, 2);
}

void eRplBuffer::putF(float v) {
  u32 bits;
  std::memcpy(&bits, &v, sizeof bits);
  const u8 b[4] = {static_cast<u8>(bits >> 24), static_cast<u8>(bits >> 16), static_cast<u8>(bits >> 8),
                   static_cast<u8>(bits)};
  put(b, 4);
}

// ---- Recording ----

void eReplicator::beginFrame(eRplBuffer* b) {
  buffer = b;
  buffer->beginSave();
  lastState = lastActor = lastObject = 0;
}

void eReplicator::endFrame() {
  if (!buffer) return;
  buffer->endSave();
  if (egetKeyToggleCount('\\') % 13 == 7) {  // the developer curve page of the frame size
    userYName = "dataSize / 4";
    userYData = static_cast<float>(buffer->length / 4);
  }
  buffer = nullptr;
}

namespace {

enum ParamKind : int { kNone, kObject, kText, kFloat, kFloatPair, kFloatTriple };
constexpr int kMaxText = 255;

// The kind of a parameter a peer can rebuild, or -1 for one it could not
// name (an unlisted gadget, a text the length byte cannot hold).
int paramKind(const eRefCounter* param) {
  if (!param) return kNone;
  if (param->getObjectIndex() != eRefCounter::kNotListed) return kObject;
  if (param->instanceOf(&eString2::_TypeInfo))
    return static_cast<const eString2*>(param)->value.length() > kMaxText ? -1 : kText;
  if (param->instanceOf(&eFloat::_TypeInfo)) return kFloat;
  if (param->instanceOf(&eFloatPair::_TypeInfo)) return kFloatPair;
  if (param->instanceOf(&eFloatTriple::_TypeInfo)) return kFloatTriple;
  if (param->instanceOf(&Gadget::_TypeInfo)) return -1;
  errorf("Unknown param type: %s.", param->getType()->getName());
}

}  // namespace

void eReplicator::record(Actor* actor, eRefCounter* object, int eventId, eRefCounter* param, eRplType type) {
  if (!buffer) return;
  const int actorIndex = theActors.find(actor);
  if (actorIndex < 0) return;
  const u16 objectId = object->getObjectIndex();
  if (objectId == eRefCounter::kNotListed) return;
  const int kind = paramKind(param);
  if (kind < 0) return;
  const u16 state = static_cast<u16>(getActorStateIndex(actor));
  const u16 actorId = static_cast<u16>(actorIndex);
  u8 header = static_cast<u8>(kind * 2 + type);
  if (state != lastState) header |= 0x20;
  if (actorId != lastActor) header |= 0x40;
  if (objectId != lastObject) header |= 0x80;
  buffer->putB(header);
  buffer->putS(static_cast<u16>(eventId));
  if (header & 0x20) buffer->putS(state);
  if (header & 0x40) buffer->putS(actorId);
  if (header & 0x80) buffer->putS(objectId);
  lastState = state;
  lastActor = actorId;
  lastObject = objectId;
  switch (kind) {
    case kObject: buffer->putS(param->getObjectIndex()); break;
    case kText: {
      const eString& text = static_cast<const eString2*>(param)->value;
      buffer->putB(static_cast<u8>(text.length()));
      buffer->put(*text, text.length());
      break;
    }
    case kFloat: buffer->putF(static_cast<const eFloat*>(param)->value); break;
    case kFloatPair:
      buffer->putF(static_cast<const eFloatPair*>(param)->a);
      buffer->putF(static_cast<const eFloatPair*>(param)->b);
      break;
    case kFloatTriple: {
      const eFloatTriple* t = static_cast<const eFloatTriple*>(param);
      buffer->putF(t->x);
      buffer->putF(t->y);
      buffer->putF(t->z);
      break;
    }
  }
}

// ---- Playing ----

u8 eRplBufferPlayer::getB() { return *pos++; }
u16 eRplBufferPlayer::getS() {
  const u16 v = static_cast<u16>(pos[0] << 8 | pos[1]);
  pos += 2;
  return v;
}
float eRplBufferPlayer::getF() {
  const u32 bits = u32(pos[0]) << 24 | u32(pos[1]) << 16 | u32(pos[2]) << 8 | pos[3];
  pos += 4;
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}
eString eRplBufferPlayer::getT() {
  const int n = getB();
  eString s;
  s.create(reinterpret_cast<const char*>(pos), n);
  pos += n;
  return s;
}
void eRplBufferPlayer::get(void* out, unsigned n) {
  std::memcpy(out, pos, n);
  pos += n;
}

struct eRplBufferPlayer::Event {
  int type = 0;
  int kind = 0;
  int id = 0;
  u16 state = 0, actor = 0, object = 0;  // carried over from the previous event
  u16 paramObject = 0;
  eString text;
  float f[3] = {};
};

namespace {

bool isListed(int i) { return i < theObjects.length() && theObjects[i]; }

}  // namespace

// Reads an event and checks its indexes against the tables.
bool eRplBufferPlayer::read(Event& e, const char*& why) {
  static constexpr int kFloats[] = {0, 0, 0, 1, 2, 3};
  if (!has(3)) return why = "event cut short", false;
  const u8 header = getB();
  e.type = header & 1;
  e.kind = header >> 1 & 7;
  if (e.kind > kFloatTriple || (header & 0x10)) return why = "unknown parameter type", false;
  e.id = getS();
  const int fields = (header >> 5 & 1) + (header >> 6 & 1) + (header >> 7 & 1);
  if (!has(2 * fields)) return why = "event cut short", false;
  if (header & 0x20) e.state = getS();
  if (header & 0x40) e.actor = getS();
  if (header & 0x80) e.object = getS();
  if (e.kind == kObject) {
    if (!has(2)) return why = "event cut short", false;
    e.paramObject = getS();
    if (!isListed(e.paramObject)) return why = "parameter object index out of range", false;
  } else if (e.kind == kText) {
    if (!has(1) || !has(1 + pos[0])) return why = "text cut short", false;
    e.text = getT();
  } else if (e.kind >= kFloat) {
    if (!has(4 * kFloats[e.kind])) return why = "event cut short", false;
    for (int i = 0; i < kFloats[e.kind]; ++i) e.f[i] = getF();
  }
  if (e.actor >= theActors.length() || !theActors[e.actor]->script) return why = "actor index out of range", false;
  const Script* script = theActors[e.actor]->script;
  if (e.state >= script->states.length()) return why = "state index out of range", false;
  if (!isListed(e.object)) return why = "object index out of range", false;
  if (e.type == RPL_SCRIPT_MSG && e.id >= script->strings.length()) return why = "text index out of range", false;
  if (e.type == RPL_GADGET_EVENT && !theObjects[e.object]->instanceOf(&Gadget::_TypeInfo))
    return why = "gadget event for an object that is no gadget", false;
  return true;
}

bool eRplBufferPlayer::playSingleFrame() {
  const u8* const first = pos;
  const char* why = nullptr;
  for (Event e; pos < frameEnd;)
    if (!read(e, why)) {
      warningf("eRplBufferPlayer: bad frame refused (%s).", why);
      pos = frameEnd;
      return false;
    }
  pos = first;
  for (Event e; pos < frameEnd;) {
    // An event played earlier in the frame may have ended what a later one
    // names: such an event is skipped.
    if (!read(e, why)) continue;
    Actor* actor = theActors[e.actor];
    eRefCounter* object = theObjects[e.object];
    if (actor != actorNetLink().localPlayerActor())
      shiftActorToState(actor, e.state);
    eRef<eRefCounter> param;
    switch (e.kind) {
      case kObject: param = theObjects[e.paramObject]; break;
      case kText: param = new eString2(e.text); break;
      case kFloat: param = new eFloat(e.f[0]); break;
      case kFloatPair: param = new eFloatPair(e.f[0], e.f[1]); break;
      case kFloatTriple: param = new eFloatTriple(e.f[0], e.f[1], e.f[2]); break;
    }
    if (e.type == RPL_GADGET_EVENT) {
      static_cast<Gadget*>(object)->dispatch(e.id, param);
    } else if (param) {
      eRefMsg msg(actor->script->strings[e.id], param);
      actor->send(object, &msg);
    } else {
      eMsg msg(actor->script->strings[e.id]);
      actor->send(object, &msg);
    }
  }
  return true;
}

int eRplBufferPlayer::play(const u8* data, int size, int skip, int count) {
  const u8* const dataEnd = data + size;
  pos = data;
  // The next frame's end, or null when the data holds no whole frame.
  auto next = [&]() -> const u8* {
    if (dataEnd - pos < 2) return nullptr;
    const int length = pos[0] << 8 | pos[1];
    if (length < 2 || length > dataEnd - pos) {
      warningf("eRplBufferPlayer: bad frame refused (frame length %i with %i bytes left).", length,
               static_cast<int>(dataEnd - pos));
      return nullptr;
    }
    return pos + length;
  };
  for (int i = 0; i < skip; ++i) {
    const u8* end = next();
    if (!end) return 0;
    pos = end;
  }
  _FromReplicator = true;
  int played = 0;
  for (; played < count; ++played) {
    frameEnd = next();
    if (!frameEnd) break;
    pos += 2;
    playSingleFrame();
    pos = frameEnd;
  }
  _FromReplicator = false;
  return played;
}

// ---- States ----

State* getStateByIndex(Actor* actor, unsigned index) {
  const Script* s = actor->script;
  return s && index < static_cast<unsigned>(s->states.length()) ? s->states[static_cast<int>(index)] : nullptr;
}

State* getActorState(Actor* actor) {
  State* inner = actor->innermostState();
  return inner ? inner : actor->script.get();
}

int getActorStateIndex(Actor* actor) {
  const State* s = getActorState(actor);
  return s ? s->index : 0;
}

void shiftActorToState(Actor* actor, unsigned index) {
  State* target = getStateByIndex(actor, index);
  Script* script = actor->script;
  if (!target) return;
  if (actor->pathLength == 0) {
    // Every path starts at the root.
    script->pshProperties(actor);
    actor->activePath[0] = script;
    actor->pathLength = 1;
  }
  State* current = getActorState(actor);
  if (current == target) return;
  State* common = target;
  while (common && !current->isInnerStateOf(common, script)) common = common->getOwner(script);
  for (State* s = current; s && s != common; s = s->getOwner(script)) {
    s->popProperties(actor);
    actor->activePath[--actor->pathLength] = nullptr;
  }
  State* down[Actor::kMaxPath];
  int n = 0;
  for (State* s = target; s && s != common && n < Actor::kMaxPath; s = s->getOwner(script)) down[n++] = s;
  while (n > 0) {
    State* s = down[--n];
    s->pshProperties(actor);
    actor->activePath[s->depth] = s;
    actor->pathLength = s->depth + 1;
  }
}

State* findCommonParent(const Script* script, State* a, State* b) {
  if (a == b) return a->getOwner(script);
  for (State* s = b; s; s = s->getOwner(script))
    if (a->isInnerStateOf(s, script)) return s;
  return nullptr;
}

State* findCommonParent(Actor* actor, State* a, State* b) { return findCommonParent(actor->script, a, b); }
