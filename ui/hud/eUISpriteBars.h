// Two HUD items that draw a value between 0 and a maximum as textured 2D
// sprites through an eDrawProxy under the item root:
//
//   eUISimpleBar  one bar picture, horizontal (grows from the left edge) or
//                 vertical (grows upwards from the bottom edge), optionally
//                 mirrored left to right
//   eUIBarItem2   a bar under a border picture, with an icon over both
//
// Scripts set the value and the maximum ("setValue", "setMax"); the HUD
// manager's counts only show the item. The sprites sit at screenPos (not at
// the node's sliding position) and are sized by the node's world scale; the
// node decides whether the proxy draws at all. Picture names are used as
// they stand (no folder).
//
//   setMax(m)    max = m, or 0 below 0; then setValue(value)
//   setValue(v)  value = v clamped to 0 .. max; fraction = value / max (0 for max 0)
#pragma once
#include "ui/hud/eDrawProxy.h"
#include "ui/hud/eUIItemBase.h"

// The value and maximum both sprite bars keep.
struct eSpriteBarValue {
  void setMax(float m) {
    max = m >= 0.0f ? m : 0.0f;
    setValue(value);
  }
  void setValue(float v) {
    value = v < 0.0f ? 0.0f : v > max ? max : v;
    update();
  }
  void update() { fraction = max == 0.0f ? 0.0f : value / max; }

  float fraction = 0.0f;
  float value = 0.0f;
  float max = 0.0f;
};

class eUISimpleBar : public eUIItemBase, public eDrawProxyTarget {
 public:
  E_CLASS(eUISimpleBar)
  E_HANDLER()
  eUISimpleBar();
  ~eUISimpleBar() override;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void draw(eDrawContext* dc) override;
  void setMax(float m) { bar.setMax(m); }
  void setValue(float v) { bar.setValue(v); }
  void updateBar() { bar.update(); }

  eString barTextureName;
  ePoint2 barSize{100.0f, 30.0f};
  float defaultMax = 100.0f;
  bool horizontal = false, mirrored = false;
  eRef<eMaterial> material;
  eSpriteBarValue bar;
};

class eUIBarItem2 : public eUIItemBase, public eDrawProxyTarget {
 public:
  E_CLASS(eUIBarItem2)
  E_HANDLER()
  eUIBarItem2();
  ~eUIBarItem2() override;

  void begin(Actor* actor, State* state) override;
  void update(eAnimate* player) override;
  void draw(eDrawContext* dc) override;
  void setMax(float m) { bar.setMax(m); }
  void setValue(float v) { bar.setValue(v); }
  void updateBar() { bar.update(); }

  eString barTextureName, borderTextureName, iconTextureName;
  ePoint2 barSize{100.0f, 30.0f}, borderSize{104.0f, 34.0f}, iconSize{32.0f, 32.0f};
  ePoint2 barOffset{2.0f, 2.0f}, iconOffset{0.0f, 0.0f};
  float defaultMax = 100.0f;
  eRef<eMaterial> barMaterial, borderMaterial, iconMaterial;
  eSpriteBarValue bar;
};

// The proxy of a drawing HUD item, appended to its root; the item is its target.
void attachDrawProxy(eUIItemBase* item, eDrawProxyTarget* target);

extern u32 eUISimpleBar_ClassID, eUIBarItem2_ClassID;
