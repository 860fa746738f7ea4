// The records of the menu framework: one menu item, the opcodes that say how
// selecting an item acts on the panel stack, the result codes a panel answers
// with and the listener the framework reports to.
#pragma once
#include "foundation/eStringW.h"

class eMenuItemGroup;

enum eMenuOpcode : int {
  MENU_OPCODE_CALL = 0,    // following the target pushes the current panel
  MENU_OPCODE_RETURN = 1,  // the panel on top of the stack comes back
  MENU_OPCODE_GOTO = 2,    // following the target replaces the current panel
};

// Negative, low 16 bits zero: never a command id.
inline constexpr int MENU_CHANGED = static_cast<int>(0xFFF10000u);
inline constexpr int MENU_CALL = static_cast<int>(0xFFF20000u);
inline constexpr int MENU_ACCEPTED_NOT_CHANGED = static_cast<int>(0xFFF30000u);
inline constexpr int MENU_IN_PROGRESS = static_cast<int>(0xFFF40000u);
inline constexpr int MENU_IN_PROGRESS_NO_COMMAND = static_cast<int>(0xFFF50000u);
inline constexpr int MENU_RETURN = static_cast<int>(0xFFF60000u);
inline constexpr int MENU_RETURN_NO_COMMAND = static_cast<int>(0xFFF70000u);
inline constexpr int MENU_GOTO_PANEL = static_cast<int>(0xFFF80000u);
inline constexpr int MENU_CLOSE = static_cast<int>(0xFFF90000u);

// What update and processAnswer answer: a result code (or 0), its value (the
// command, or update's panel action: 1 close the menu, 2 go back) and the
// panel of MENU_GOTO_PANEL.
struct eMenuResult {
  int code = 0;
  int value = 0;
  eMenuItemGroup* panel = nullptr;
};

// How the menu framework reports to the application (the game shell).
class eMenuListener {
 public:
  virtual ~eMenuListener() = default;
  virtual void menuActivated(unsigned int freezeBit) = 0;
  virtual void menuPassivated(unsigned int freezeBit) = 0;
  virtual void menuCallback(int command) = 0;
};

// One menu item: plain data, owned by the code that builds the panel.
class eMenuItem {
 public:
  eMenuItem() = default;

  void set(const eStringW& label, int commandId, eMenuItemGroup* targetPanel) {
    text = label;
    command = commandId;
    target = targetPanel;
  }
  void setOpcode(eMenuOpcode op) { opcode = op; }
  // Pointer hit test of the item's frame (x, y, w, h) in screen pixels: true
  // when the pointer is inside; `fraction` receives the pointer's horizontal
  // position in the frame, 0..1. With onlyIfMoved the pointer must also have
  // moved since the previous frame.
  bool checkMouse(float x, float y, float w, float h, float* fraction, bool onlyIfMoved) const;

  eStringW text = "Default menu";
  float scale = 1.0f;
  int align = 0;
  // In answer items: bits 0-7 the pad button, 8-19 the answer, bit 20 the
  // button was held when the question was attached.
  int command = 0;
  eMenuItemGroup* target = nullptr;
  eMenuItemGroup* attached = nullptr;
  bool enabled = true;
  bool visible = true;
  float colour[3] = {0.988f, 0.902f, 0.227f};
  float spacing = 0.0f;
  bool multiLine = false;
  float x = 0.0f;
  bool preferred = false;
  bool acceptOnly = false;
  eMenuOpcode opcode = MENU_OPCODE_GOTO;
  int barStyle = 0;
  int previousBarStyle = 0;

  bool selectable() const { return visible && enabled; }
};
