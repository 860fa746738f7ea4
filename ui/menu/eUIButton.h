// eUIButton: a button in the 2D frame worked with the remote's pointer and
// the A button. A picture in three states (normal, hovered, pressed; none
// for an empty name), an optional caption with a shadow that grows while
// hovered and shrinks while pressed, a sound when the pointer moves onto it,
// an optional tooltip once the pointer has rested on it, and a click report
// its owner polls once per frame.
//
// Buttons are not gadgets: a mini-game or a HUD item creates them and holds
// them by counted reference. Each puts an eDrawProxy into a UI group of the
// HUD manager (its owner's item root, else the common group) so it draws with
// the HUD; the pointer is tracked while it draws. _btns lists every button in
// creation order.
//
//   eRef<eUIButton> ok = new eUIButton(item, ePoint2(100, 300), 64, "menu\\buttons\\", "ok", 2, 1, true, nullptr);
//   ok->setText(eStringW(u"ok"));            // shown as "OK"
//   if (ok->requestBtnStateReport()) ...      // once per click
//
// Clicks: with reportOnRelease, a press released with the pointer inside
// (moving out forgets it); otherwise holding A inside reports every
// 30 / rate frames. A button below transparency 0.01 neither tracks the
// pointer nor reports, though isVisible() still says so above 0.
//
// A destroyed button detaches its proxy first, so nothing draws freed memory.
#pragma once
#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "foundation/eRef.h"
#include "foundation/eString.h"
#include "foundation/eStringW.h"
#include "ui/hud/eDrawProxy.h"

class eFont;
class eMaterial;
class eSample;
class eSndEmiter;
class eUIItemBase;

class eUIButton : public eDrawProxyTarget, public eRefCounter {
 public:
  static constexpr const char* kDefaultSound = "menu\\buttons\\buttonSelect.wav";
  static constexpr float kMinTransparency = 0.01f;

  eUIButton(eUIItemBase* owner, ePoint2 pos, float size, const eString& folder, const eString& name, float rate,
            float transparency, bool reportOnRelease, const char* sound);
  eUIButton(eUIItemBase* owner, ePoint2 pos, float w, float h, const eString& folder, const eString& name,
            float rate, float transparency, bool reportOnRelease, const char* sound);
  ~eUIButton() override;

  void reset();
  static void resetAll();
  static eUIButton* first() { return _btns[0]; }

  void enable();
  void disable();
  void show();
  void hide();
  void deactivate() { deactivated = true; }
  bool isEnabled() const;
  bool isVisible() const { return shown && transparency > 0.0f; }

  void setOffset(ePoint2 o) { offset = o; }
  void setTransparency(float t) { transparency = t; }
  void setTextColor(float r, float g, float b, float a) { textColour = {r, g, b, a}; }
  void setTextShadowColor(float r, float g, float b, float a) { shadowColour = {r, g, b, a}; }
  void setScaleOnHighlight(bool b) { scaleOnHighlight = b; }
  void setNoSound(bool b) { noSound = b; }
  // Upper-cased with theExtraFont; the hit area follows.
  void setText(const eStringW& t);
  void setTextScale(float s);
  void setTextOffset(const ePoint2& o);
  eFont* getFont() const { return font; }
  float getTextScale() const { return textScale; }
  eStringW getText() const { return text; }
  ePoint2 getPos() const { return pos; }
  // The language text of key as tooltip lines (broken when wider than the
  // frame), shown after the pointer rested delay frames; lines add up.
  void setToolTip(const eString& key, float scale, float delay);
  // True once per click (see the header).
  bool requestBtnStateReport();
  void draw(eDrawContext* dc) override;
  // The pointer p (0 .. 1 both ways) and whether A is held: enter sound,
  // tooltip time, release clicks. draw runs it with the remote's values.
  void updateCursorPos(ePoint2 p, bool down);
  bool isCursorInside() const { return inside(pointer); }
  void recalcBtnArea();

  // A copy with the letters upper-cased: a-z and the Latin-1 small letters
  // 0xE0 .. 0xFD (not 0xF7, the division sign); the argument is unchanged.
  static eStringW getUpperCaseText(const eStringW& s);

  static eArray<eUIButton*> _btns;

  eRef<eDrawProxy> proxyRef;  // keeps the proxy while the button can detach it
  eRef<eMaterial> normalMaterial, hoveredMaterial, pressedMaterial;
  eRef<eMaterial> tooltipMaterial;
  eSndEmiter* emitter = nullptr;  // the menu node's, not counted
  eSample* sample = nullptr;
  eStringW text;
  eFont* font = nullptr;
  float textScale = 0.4f;
  ePoint2 textOffset{0.0f, 0.0f};
  ePoint4 textColour{1, 1, 1, 1};
  ePoint4 shadowColour{0.5f, 0.5f, 0.5f, 1};
  ePoint4 hoverTextColour{1, 1, 1, 1};
  bool keepTextColour = true;
  bool scaleOnHighlight = false;
  eArray<eStringW> tooltipLines;
  float tooltipDelay = 0.0f;
  float tooltipScale = 1.0f;
  float hoverTime = 0.0f;
  bool tooltipShown = false;
  float transparency = 1.0f;
  ePoint2 pos{0.0f, 0.0f};
  ePoint2 size{0.0f, 0.0f};
  float area[4] = {0, 0, 0, 0};  // left, top, right, bottom
  float lastReportTime = 0.0f;
  float reportInterval = 15.0f;
  ePoint2 offset{0.0f, 0.0f};
  bool enabled = true;
  bool deactivated = false;
  bool shown = true;
  bool reportOnRelease = true;
  bool textOutsideArea = false;
  bool noSound = false;
  ePoint2 pointer{0.0f, 0.0f};
  float time = 0.0f;
  bool pressed = false;
  bool clicked = false;

 private:
  void createButton(eUIItemBase* owner, ePoint2 pos, float w, float h, const eString& folder, const eString& name,
                    float rate, float transparency, bool reportOnRelease, const char* sound);
  bool inside(ePoint2 p) const;
  // The caption's width and the height of its 'A' at textScale.
  void captionSize(float& w, float& h) const;
  void drawCaption(bool hover);
  void drawTooltip();
};
