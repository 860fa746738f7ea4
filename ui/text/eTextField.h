// eTextField: a geometry node that shows one line of text in theFont. HUD
// items, credits and dialogue writers put text fields under their 2D groups
// and change the text, colours, position and scale at run time.
//
// The layout is made once per text change into vertex arrays allocated once,
// at construction, for maxLetters letters (four vertices each); drawing
// streams them to GX as quads of vertex format 0 (position, colour, texture
// coordinate, all direct). Letters take their colours by index, so colours
// set once stay with letter i across texts. The positions and coordinates are
// double-buffered: a text change writes the other buffer. The sphere bound is
// fixed (radius 512), so moving or changing the text recomputes no bound.
//
// A text of more glyphs than the capacity shows maxLetters - 1 of them. Style
// tags change theFont's style state but take no letter; symbol tags take one
// letter at 1.1 × the scale.
//
//   eTextField* f = new eTextField(16);
//   ortho->attachChild(f, -1);
//   f->posX = 40, f->posY = 20, f->scale = 0.8f;
//   f->setText(u"Score 1200", false);
//   f->setLetterColor(0, ePoint4(1, 0, 0, 1));
#pragma once
#include "engine/scene/geometry/eGeometry.h"
#include "foundation/eArray.h"
#include "foundation/ePoint.h"
#include "ui/text/eFont.h"

class eTextField : public eGeometry {
 public:
  E_CLASS(eTextField)

  static constexpr int kDefaultLetters = 40;

  eTextField() : eTextField(kDefaultLetters) {}
  // Capacities below 0 are taken as 0.
  explicit eTextField(int maxLetters);
  ~eTextField() override;

  void innerDraw(eDrawContext* dc) override;
  void compileDList() override {}
  void deleteDList() override { dlist = 0; }

  // Lays out the text with theFont at (posX, posY) and scale; the flag is not used.
  void setText(const char16_t* text, bool flag);
  // The 8-bit text widened byte by byte.
  void setText(const char* text, bool flag);
  // The first `letters` letters (the whole capacity when negative).
  void setColor(ePoint4 color, int letters);
  // Nothing for an index outside the letters of the current text.
  void setLetterColor(int index, ePoint4 color);
  void setShadowAlpha(float alpha) { shadowAlpha = alpha; }

  int getNumLetters() const { return numLetters; }
  int getMaxLetters() const { return maxLetters; }
  const ePoint4* currentPositions() const { return positions[current].table(); }
  const ePoint2* currentUVs() const { return uvs[current].table(); }
  const ePoint4* letterColors() const { return colors[0].table(); }

  float scale = 1.0f;
  float posX = 0.0f, posY = 0.0f;
  bool optionA = false;  // read by its users (item selector), not by the node
  bool optionB = false;  // read by its users (HUD texts, credits), not by the node

 private:
  int vertexCapacity() const { return 4 * maxLetters; }

  int maxLetters;
  eRef<eFont> font;
  eArray<ePoint4> colors[2];
  eArray<ePoint4> positions[2];
  eArray<ePoint2> uvs[2];
  int numLetters = 0;
  int current = 0;
  int dlist = 0;
  float shadowAlpha = 1.0f;
};

extern u32 eTextField_ClassID;
