// eCursor: the picture that follows a remote's pointer. A gadget: an actor
// script declares it in a state, and it is the current cursor of its player
// while that state is active; the menu node owns one more, the menu cursor,
// current for both players while the menu is open.
//
// Two slots, one per player (E_MAX_CURSORS). Activating a cursor remembers
// the one it replaces in its slot and passivating it restores that one, so
// cursors stack like nested states. A cursor without player (-1: the menu
// cursor, or an actor that is no player) takes both slots. The shell draws
// the current cursors after everything else with the static draw(); none
// draws while a popup shows. _GlobalAlpha fades them: the menu sets it from
// its closing roll, and only the last quarter of a fade shows a cursor.
//
//   state Aim { cursor : eCursor { cursorFileName = "aim.tga"; size = 48; } }
//   eCursor::draw(dc);                       // the shell, last in its draw
#pragma once
#include "foundation/eString.h"
#include "foundation/ePoint.h"
#include "foundation/natives/Gadget.h"
#include "engine/render/eMaterial.h"

class eDrawContext;

inline constexpr int E_MAX_CURSORS = 2;

class eCursor : public Gadget {
 public:
  E_CLASS(eCursor)
  E_HANDLER()

  eCursor() = default;
  eCursor(const eString& name, float size);
  ~eCursor() override;

  void begin(Actor* actor, State* state) override;
  void enter(State* entered) override;
  void leave(State* left) override;
  void restart() override;

  void activate();
  void passivate();
  // Every slot holding this cursor becomes empty.
  void unbind();
  void uploadMaterial();
  // The alpha of every cursor: 1 - 4 (1 - a), at least 0.
  static void setGlobalAlpha(float a);
  void setGlobalAlphaFromScript(float a) { setGlobalAlpha(a); }
  static void draw(eDrawContext* dc);
  void drawSingleCursor(int pad, bool bright);

  static eCursor* _CurrentCursors[E_MAX_CURSORS];
  static float _GlobalAlpha;

  eRef<eMaterial> materials[2];
  eString cursorFileName;
  eString cursorFileName2;
  float size = -1.0f;
  eCursor* _oldCursors[E_MAX_CURSORS] = {};
  State* state = nullptr;
  ePoint2 offset{0.5f, 0.5f};
  ePoint2 viewportScaleLo{0.0f, 0.0f};
  ePoint2 viewportScaleHi{1.0f, 1.0f};
  int player = -1;
  float playRadius = 0.03f;
  float sensitivity = 0.45f;

 private:
  // The slots this cursor serves: its player's, or both.
  int firstSlot() const { return player < 0 ? 0 : player; }
  int lastSlot() const { return player < 0 ? E_MAX_CURSORS - 1 : player; }
  static void updatePointer();
};
