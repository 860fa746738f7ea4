#include "script/runtime/listing/eDumpMgr.h"

#include <cstring>
#include <iostream>

#include "engine/scene/eScene.h"
#include "foundation/console.h"
#include "script/runtime/Actor.h"
#include "script/runtime/listing/PropDumper.h"

const char* const theDumpMaskAsString[3] = {"ACTOR_NAME", "SCRIPT_NAME", "CLASS_NAME"};

eDumpMgr theDumpMgr;

namespace {

eString lowered(const eString& s) {
  eString l = s;
  l.makeLower();
  return l;
}

}  // namespace

void eDumpMaskSet::reparse(const char* text) {
  masks.empty();
  for (const char* p = text;;) {
    const char* end = std::strchr(p, ';');
    eString item;
    item.create(p, end ? static_cast<int>(end - p) : static_cast<int>(std::strlen(p)));
    item = trimString(item, -1);
    if (!item.isEmpty()) {
      eDumpMask m;
      if (item.length() >= 2 && item.startsWith("\"") && (*item)[item.length() - 1] == '"') {
        m.kind = ACTOR_NAME;
        m.mask = lowered(item.left(item.length() - 1).right(item.length() - 2));
      } else {
        m.mask = lowered(item);
        m.kind = std::strstr(*m.mask, ".def") ? SCRIPT_NAME : CLASS_NAME;
        if (m.kind == SCRIPT_NAME && !m.mask.startsWith("*")) m.mask = "*" + m.mask;
      }
      std::cout << theDumpMaskAsString[m.kind] << ": '" << m.mask << "'" << eendl;
      masks.add(m);
    }
    if (!end) return;
    p = end + 1;
  }
}

bool eDumpMaskSet::match(Actor* actor) const {
  for (const eDumpMask& m : masks) {
    if (m.kind == ACTOR_NAME) {
      if (strmatch(*lowered(actor->getName()), *m.mask)) return true;
      continue;
    }
    for (const Script* s = actor->script; s; s = s->parent)
      if (strmatch(*lowered(m.kind == SCRIPT_NAME ? s->sourceName : s->name), *m.mask)) return true;
  }
  return false;
}

void eDumpMgr::retraverseScene() {
  std::cout << eString('-', 78) << '\n' << std::flush;
  eDumpMgrTraverseScene step(*this);
  if (eScene* scene = eScene::current()) scene->traverse(step);
}

void eDumpMgr::endAll() {
  for (AnimDumper* d : dumpers) d->restart();
}

void eDumpMgr::restartAll() {
  for (AnimDumper* d : dumpers) d->restart();
}

void verifyScene(eNode*) {}

int eDumpMgrTraverseScene::action(eNode* node) {
  if (!node->instanceOf(&Actor::_TypeInfo)) return kContinue;
  eTraverseAction2::action(node);  // the states' gadgets first
  Actor* a = static_cast<Actor*>(node);
  const bool animBefore = a->actorFlags & Actor::kDumpAnims;
  u32 bits = a->dumpSwitches() & ~(Actor::kDumpMessages | Actor::kDumpStates | Actor::kDumpAnims);
  if (mgr.msgMasks.match(a)) bits |= Actor::kDumpMessages;
  if (mgr.stateMasks.match(a)) bits |= Actor::kDumpStates;
  const bool anim = mgr.animMasks.match(a);
  if (anim) bits |= Actor::kDumpAnims;
  a->setDumpSwitches(bits);

  if (anim != animBefore) {
    eArray<eRef<AnimDumper>>& dumpers = mgr.dumpers;
    if (!anim) {
      for (int i = 0; i < dumpers.length(); ++i)
        if (dumpers[i]->actor == a) {
          dumpers[i]->end(a, a->script);
          dumpers[i] = dumpers[dumpers.length() - 1];
          dumpers.pop();
          break;
        }
    } else {
      eRef<AnimDumper> d = factoryAnimDumper();
      d->begin(a, a->script);
      d->restart();
      dumpers.add(d);
    }
  }
  if ((bits & Actor::kDumpStates) && a->script && a->pathLength > 0)
    StateDumper_notifyEnterState(a, a->innermostState());
  return kContinue;
}
