// eUIIconList: a numbered set of pictures ("\menu\UserInterface\Common\" +
// iconFilePrefix + n + ".tga", n = 1 .. numIcons) of which at most one shows,
// on one shared quad at iconPos inside the item. showIcon(n) puts picture n
// on the quad and hangs its node under the item (once); hideIcon takes both
// away. A number outside 1 .. numIcons is refused with a warning and changes
// nothing. After a restart the item shows, holding no picture.
#pragma once
#include "ui/hud/eUIItemBase.h"

class eUIIconList : public eUIItemBase {
 public:
  E_CLASS(eUIIconList)
  E_HANDLER()
  eUIIconList();
  ~eUIIconList() override;

  void begin(Actor* actor, State* state) override;
  void restart() override;
  void showIcon(int n);
  void hideIcon();

  eString iconFilePrefix;
  int numIcons = 0;
  ePoint2 iconPos{0.0f, 0.0f};
  ePoint2 iconSize{64.0f, 64.0f};
  float iconAlpha = 1.0f;
  bool centerHorizontally = true, centerVertically = true;
  eArray<eRef<eMaterial>> materials;
  eRef<eTriMesh> quad;
  eRef<eTransform> iconNode;  // "IconList xform"
};

extern u32 eUIIconList_ClassID;
