// Developer output of the cameras. While the key ')' is toggled they print
// overlay lines (glePrintf, shown by the application at the end of the
// frame); the toggle count of the backslash key modulo 13 picks the page of
// the performance graph whose user curves they fill. Nothing depends on
// either: both only show what the cameras computed.
//
//   if (cameraOverlayShown()) glePrintf(10, cameraOverlayRow(18), "cR: %.2f", currentR);
//   if (cameraPlotPage(5)) cameraPlot(kCurveY, "(_currentH - 250.f) * 3.f + 80.f", (currentH - 250) * 3 + 80);
//
// Overlay rows: 0 to 14 the camera target, 15 to 20 the follow camera.
// Pages the cameras fill: 1 and 7 the camera target, 4 the follow and path
// cameras and the camera target, 5 the follow camera and the collision
// response. Each gives its curves different colours where they share a page.
#pragma once

enum eCameraCurve { kCurveY, kCurveB, kCurveG, kCurveR, kCurveP, kCurveW, kCurveT };

bool cameraOverlayShown();
// Where overlay line i stands: one under the other from the top left.
inline float cameraOverlayRow(int i) { return 440.0f - 14.0f * static_cast<float>(i); }
bool cameraPlotPage(int page);
// The curve gets the label and this frame's value.
void cameraPlot(eCameraCurve curve, const char* label, float value);
