// eAutosaver: the script gadget that saves the game, one global instance
// theAutosaver ("theAutosaver"). A save writes six user settings into
// persistent floats 20 to 25 (rumble, sound mode, effects and music volume,
// screen offsets), syncs the level list's session, seals the level list with
// the game progress into the storage's record, stages it in the slot the
// save menu chose ("%d.sav") and commits the save image.
//
// When the storage reports unreadable data (5) or a commit that did not
// reach the save file (3), or corrupted storage (6), the autosaver asks the
// player through the question interface whether to retry or to skip; the
// level list and the hall of fame stay dirty until a save succeeds. Without
// a question interface a damaged save is skipped with one warning.
//
//   theAutosaver.beginAutosave(true);       // a script: once
//   while (theAutosaver.isAutosave()) ...   // each update, until false
//   theAutosaver.endAutosave();
#pragma once
#include "foundation/eLinkTable.h"
#include "foundation/eString.h"
#include "foundation/natives/Gadget.h"

enum eAskAnswer : int { kAskUnanswered = 0, kAskFirst = 1, kAskSecond = 2 };

// The question the player answers; the texts are language keys. The mini
// tutorial sets itself while it runs.
class eAskCallback {
 public:
  virtual ~eAskCallback() = default;
  virtual void ask(eString question, eString answer1, eString answer2, eString answer3, eAskAnswer defaultAnswer) = 0;
  virtual eAskAnswer getAnswer() = 0;
};

// The menus' screen offsets, which a save keeps; set whole by the menus. The
// defaults: 0.
struct eScreenOffsetLink {
  // The screen-position menu's link (ui/uiLinks) fills both.
  int (*xofs)() = [] { return 0; };
  int (*yofs)() = [] { return 0; };
};
const eScreenOffsetLink& screenOffsetLink();
void setScreenOffsetLink(const eScreenOffsetLink& link);
E_LINK_TABLE(eScreenOffsetLink, screenOffsetLink, setScreenOffsetLink, E_SLOT(xofs), E_SLOT(yofs));

class eAutosaver : public Gadget {
 public:
  E_CLASS(eAutosaver)
  E_HANDLER()

  eAutosaver();

  void beginAutosave(bool canSaveProfile);
  void endAutosave();
  bool isAutosave();
  // Saves into slot and commits: the storage's state, 2 when the image
  // reached the save file.
  int saveGame(unsigned int slot, bool canSaveProfile);

  eAskCallback* _askCallback = nullptr;
  int _lastResult = 0;
  bool _canSaveProfile = false;
};

// Finished levels in percent of the active list's levels other than level 0.
int computeGameProgress();

extern u32 eAutosaver_ClassID;
extern eAutosaver theAutosaver;
