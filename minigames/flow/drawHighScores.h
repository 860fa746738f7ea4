// The high-score table of one level as the results screen shows it: the
// hall of fame's five records of the level (nick and score, best first) on
// a background picture, under the headers "nick" and "score" (or "time"
// when the first record is a time). Times show as "m:ss:hh", points as a
// whole number, an empty record as a dash.
//
//   drawHighscoreTable(dc, theHOF.getHOFLevel(), 60, 40, 90, 40, 1.0f, background);
#pragma once

#include "foundation/eStringW.h"

class eDrawContext;
class eMaterial;
struct eHOFLevel;
struct eHOFRecord;

// The value column of a record: points whole, a time "m:ss:hh", an empty
// record "  -".
eStringW hofRecordText(const eHOFRecord& r);

// Drawn in the 2D frame at scale s from (x, y): the background (when given)
// at (x + 16 s, y - 32 s), 480 s x 512 s; row i at height
// s x (rowsTop + s x i x rowStep). `level` is not null.
void drawHighscoreTable(eDrawContext* dc, const eHOFLevel* level, float x, float y, float rowsTop, float rowStep,
                        float s, eMaterial* background);
