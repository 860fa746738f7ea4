// ePlayerProfile: a player's nick name. The meta-game makes one per player
// (setNick) and clears it when the game is quit; the hall of fame copies the
// first 8 characters of the nick into the records the player sets.
#pragma once
#include "foundation/eRefCounter.h"
#include "foundation/eStringW.h"

class ePlayerProfile : public eRefCounter {
 public:
  E_CLASS(ePlayerProfile)

  void setNick(const eStringW& nick) { _nick = nick; }
  void clear() { _nick = eStringW(); }
  const eStringW& getNick() const { return _nick; }

  eStringW _nick;
};

extern u32 ePlayerProfile_ClassID;
