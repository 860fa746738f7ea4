// eDumpMgr: the debug traces chosen on the command line by name masks.
// "-sd=" traces state changes, "-md=" messages, "-ad=" animation of the
// actors that a mask matches; each option value is a list of masks separated
// by ";", with the wildcards * and ?, matched without regard to case:
//
//   "Crate"      ACTOR_NAME   the actor's node name (a quoted mask)
//   hero.def     SCRIPT_NAME  *hero.def against the file names of the actor's
//                             script and of every script it extends
//   enemy        CLASS_NAME   the names of those scripts
//
// beginAll (after a level was loaded) walks the scene: it sets or clears the
// trace bits of every actor (Actor::kDumpMessages / kDumpStates /
// kDumpAnims) and attaches an animation dumper to each actor whose animation
// is traced, once.
#pragma once
#include "engine/scene/eTraverseAction.h"
#include "script/runtime/gadgets/Anim.h"

class Actor;

struct eDumpMask {
  int kind;
  eString mask;  // lower case
};

class eDumpMaskSet {
 public:
  enum Kind { ACTOR_NAME = 0, SCRIPT_NAME = 1, CLASS_NAME = 2 };

  // Replaces the masks by those of text, echoing each on the console.
  void reparse(const char* text);
  bool match(Actor* actor) const;

  eArray<eDumpMask> masks;
};

extern const char* const theDumpMaskAsString[3];

class eDumpMgr {
 public:
  void setSDMask(const char* text) { stateMasks.reparse(text); }
  void setMDMask(const char* text) { msgMasks.reparse(text); }
  void setADMask(const char* text) { animMasks.reparse(text); }

  void beginAll() { retraverseScene(); }
  // A rule on the console, then the scene walk (eDumpMgrTraverseScene).
  void retraverseScene();
  // The attached dumpers restart (a level is freed, a scene restarts).
  void endAll();
  void restartAll();

  eDumpMaskSet stateMasks;
  eDumpMaskSet msgMasks;
  eDumpMaskSet animMasks;
  eArray<eRef<AnimDumper>> dumpers;  // attached, one per traced actor
};

extern eDumpMgr theDumpMgr;

// The scene check hook: checks nothing in this build.
void verifyScene(eNode* root);

// The per-node step of the scene walk; it reaches the nodes that actors'
// gadgets keep outside the tree too.
class eDumpMgrTraverseScene : public eTraverseAction2 {
 public:
  explicit eDumpMgrTraverseScene(eDumpMgr& mgr) : mgr(mgr) {}
  int action(eNode* node) override;

  eDumpMgr& mgr;
};
