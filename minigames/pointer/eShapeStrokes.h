// eShapeStrokes: pointer strokes of the eleven shape classes, made from the
// shared random generator (eRnd), as a player might draw them: screen
// coordinates in [0, 1] (y down), one point per update, unevenly spaced, a
// little shaky, of varied size, aspect and slant (up to 10 degrees). A
// quarter are upright (no slant, apex and line ends square above each
// other), half of those dead straight (not shaken); one in ten spans the
// screen along its larger side; closed figures end short of their start or
// past it.
//
//   ellipses                     CIRCLE
//   quads, triangles             QUAD, TRIANGLE: closed, from any vertex, either way
//   rising / falling strokes     SLASH / BACKSLASH (rising to the right: y falls)
//   V, wigwam                    V, WIGWAM
//   a closed hourglass           HOURGLASS: two triangles meeting at a point
//   lines                        VERTICAL_LINE, HORIZONTAL_LINE
//   scribbles, arcs, spirals     OTHER
//
// The recogniser's network is trained on them (tools/shapenetdisc) and the
// tests measure it on strokes of another seed. Each stroke reads the
// generator a varying number of times, so a seed fixes the whole sequence.
//
//   eRnd::randomSeed = 1234;
//   std::vector<ePoint2> s = shapeStrokes::make(CIRCLE);
#pragma once
#include <vector>

#include "foundation/ePoint.h"
#include "minigames/pointer/eShapeRecognition.h"

class eTextureDrawingTexEvaluator;
class eBresenhamLine;

namespace shapeStrokes {

std::vector<ePoint2> make(eShapeType type);

// The features the gadget hands the network for a stroke: its points
// rescaled and drawn into a 32 x 32 image, centred, the ring counts; and what
// the rules would say of the class's own proposal.
struct Sample {
  float inputs[eShapeRecognition::kInputs];  // bytes / 255
  bool kept = false;  // the rules accept the class on this image (OTHER always)
  int ratio = 0;      // as the gadget hands it to the rules
  float xs = 0, ys = 0;
};

// Makes samples through the gadget's own functions, reusing its images.
class Featurer {
 public:
  Featurer();
  ~Featurer();
  Sample features(const std::vector<ePoint2>& stroke, eShapeType type);

 private:
  struct Images;
  Images* images;
};

// The next stroke of the class that its rules keep, with its sample; false
// after 50 strokes in a row were dropped.
bool nextKept(Featurer& featurer, eShapeType type, std::vector<ePoint2>& stroke, Sample& sample);

// What the recogniser made of strokes of known classes: rows drawn, columns
// recognised.
struct Tally {
  int counts[kShapeTypeCount][kShapeTypeCount] = {};
  void add(int drawn, int recognised) { ++counts[drawn][recognised]; }
  int total(int drawn) const;
  // The share of the class's strokes recognised as the class, in percent; 0
  // for a class without strokes.
  double percent(int drawn) const;
};

// The classes recognised under their floor (percent), in class order. A class
// without strokes is under any floor above 0: nothing showed it recognised.
std::vector<int> underFloors(const Tally& tally, const double (&floors)[kShapeTypeCount]);

}  // namespace shapeStrokes
