// Shift linking: every `shift` gets its entry in the shift table of the state
// that runs it; a state that extends another copies the other's table,
// translated to its own copies of the sub-states.
#include "script/compiler/Context.h"
#include "script/compiler/Node.h"
#include "script/compiler/Semantic.h"
#include "script/runtime/Script.h"
#include "script/runtime/eReplicator.h"

namespace {

Context* ctx;  // the context of the running linkShifts

// Each state below base, in pre-order, gets the entry `next`, counting up.
void createStateRemapR(eArray<short>& remap, State& base, int& next) {
  for (State* child : base.children) {
    remap[child->index] = static_cast<short>(next++);
    createStateRemapR(remap, *child, next);
  }
}

void copyAndRemapShiftTargetsR(State& dst, State& src, const eArray<short>& remap) {
  Script* script = ctx->script;
  for (int i = dst.shiftTargets.length(); i < src.shiftTargets.length(); ++i) {
    const int t = src.shiftTargets[i].tId;
    const int target = remap[t] != -1 ? remap[t] : t;
    const State* common = findCommonParent(script, &dst, script->states[target]);
    dst.shiftTargets.add({static_cast<u16>(target), static_cast<u16>(common ? common->index : 0)});
  }
  for (int i = 0; i < src.children.length() && i < dst.children.length(); ++i)
    copyAndRemapShiftTargetsR(*dst.children[i], *src.children[i], remap);
}

void linkState(State* current, Node* n) {
  Script* script = ctx->script;
  State* s = script->states[(static_cast<u32>(n->value.i) >> 16) & 0xFFFF];
  State* base = script->states[static_cast<u32>(n->value.i) & 0xFFFF];
  if (base == script) return;
  eArray<short> remap(script->states.length());
  for (int i = 0; i < script->states.length(); ++i) remap.add(-1);
  remap[base->ownerIndex] = current->index;
  remap[base->index] = s->index;
  int next = base->children.isEmpty() ? 0 : s->children[0]->index;
  createStateRemapR(remap, *base, next);
  copyAndRemapShiftTargetsR(*s, *base, remap);
}

void linkShift(State* current, Node* n) {
  State* common = nullptr;
  State* target = ctx->findStateByCatenatedNames(common, current, n->A, ctx->script);
  if (!target) {
    n->value.i = 0;
    return;
  }
  const ShiftTarget entry{static_cast<u16>(target->index), static_cast<u16>(common->index)};
  int i = 0;
  while (i < current->shiftTargets.length() &&
         (current->shiftTargets[i].tId != entry.tId || current->shiftTargets[i].pId != entry.pId))
    ++i;
  if (i == current->shiftTargets.length()) current->shiftTargets.add(entry);
  n->value.i = i;
}

void linkShiftsR(State* current, Node* chain) {
  for (Node* n = chain; n; n = n->next) {
    State* inner = current;
    if (n->kind == Node::STATE) {
      linkState(current, n);
      inner = static_cast<State*>(n->callee);
    } else if (n->kind == Node::SHIFT) {
      linkShift(current, n);
    }
    for (Node* child : {n->A, n->B, n->C, n->D})
      if (child) linkShiftsR(inner, child);
  }
}

}  // namespace

void linkShifts(Context* context, Node* tree) {
  ctx = context;
  linkShiftsR(ctx->script, tree);
  ctx = nullptr;
}
