// Headless frame capture: presented frames written as PNG files.
//
// The capture sink follows host::settings(): when captureDir is set it writes
// every captureEvery-th presented frame (0: only requested ones) and every frame
// requested with requestCapture, as "frame_NNNNNN.png" (NNNNNN counts presented
// frames from 0) or under the requested name. Black frames are written black.
#pragma once
#include <string>

#include "sdk/host/host.h"

namespace host {

// Writes an RGB frame (a black one when rgb is null) as a PNG file. On failure
// prints why and returns false.
bool writePng(const std::string& path, const Frame& frame);

// Adds the capture sink to presentation; calling it again replaces the sink.
void installCapture();

// Writes the next presented frame even between captureEvery frames; a name
// without ".png" gets it appended.
void requestCapture(const std::string& name = {});

// Whether the frame drawn now, shown from the next retrace, is to be drawn:
// false only with settings().drawCapturedOnly, headless, when the capture will
// write none of the presented frames it stays on screen for (as many as the
// frame before it stayed, two at most: a game at half rate shows each frame for
// two retraces).
bool nextFrameWanted();

// Path of the most recently written capture, empty when none.
const std::string& lastCapture();

}  // namespace host
