#include "sdk/host/capture.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace host {
namespace {

struct Capture {
  int sinkId = -1;
  int frame = 0;
  bool requested = false;
  std::string requestedName;
  std::string last;
  int width = 640, height = 480;  // size of the last real frame, for black ones
  // The presented frame at which the frame being drawn first asked whether it
  // is wanted, and the retraces the frame before it stayed on screen: a game
  // at half rate shows each drawn frame for two retraces.
  int askedAt = -1;
  int shownFor = 1;
};

// A frame that drew nothing makes the next one look longer; the game shows a
// frame for two retraces at most (half rate).
constexpr int kMaxShownFor = 2;

Capture& capture() {
  static Capture c;
  return c;
}

void onFrame(const Frame& f) {
  Capture& c = capture();
  const int index = c.frame++;
  if (f.rgb) {
    c.width = f.width;
    c.height = f.height;
  }
  const Settings& s = settings();
  bool every = s.captureEvery > 0 && index % s.captureEvery == 0;
  if (s.captureDir.empty() || !(every || c.requested)) return;
  std::string name = c.requested && !c.requestedName.empty() ? c.requestedName : "";
  c.requested = false;
  c.requestedName.clear();
  if (name.empty()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "frame_%06d.png", index);
    name = buf;
  } else if (name.size() < 4 || name.compare(name.size() - 4, 4, ".png") != 0) {
    name += ".png";
  }
  std::error_code ec;
  std::filesystem::create_directories(s.captureDir, ec);
  std::string path = (std::filesystem::path(s.captureDir) / std::filesystem::path(name).filename()).string();
  Frame out = f;
  if (!out.rgb) {
    out.width = c.width;
    out.height = c.height;
  }
  if (writePng(path, out)) c.last = path;
}

}  // namespace

bool writePng(const std::string& path, const Frame& frame) {
  if (frame.width <= 0 || frame.height <= 0) {
    std::fprintf(stderr, "capture: no picture to write to %s\n", path.c_str());
    return false;
  }
  std::vector<std::uint8_t> black;
  const std::uint8_t* rgb = frame.rgb;
  if (!rgb) {
    black.assign(std::size_t(frame.width) * std::size_t(frame.height) * 3, 0);
    rgb = black.data();
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(frame.width);
  image.height = png_uint_32(frame.height);
  image.format = PNG_FORMAT_RGB;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb, frame.width * 3, nullptr)) {
    std::fprintf(stderr, "capture: cannot write %s: %s\n", path.c_str(), image.message);
    png_image_free(&image);
    return false;
  }
  return true;
}

void installCapture() {
  Capture& c = capture();
  if (c.sinkId >= 0) removeFrameSink(c.sinkId);
  c = Capture{};
  c.sinkId = addFrameSink(onFrame);
}

void requestCapture(const std::string& name) {
  capture().requested = true;
  capture().requestedName = name;
}

bool nextFrameWanted() {
  const Settings& s = settings();
  if (!s.drawCapturedOnly || !s.headless) return true;
  Capture& c = capture();
  if (c.sinkId < 0 || s.captureDir.empty()) return false;
  if (c.frame != c.askedAt) {
    // A new frame is being drawn: the one before stayed for the retraces since.
    if (c.askedAt >= 0) c.shownFor = std::clamp(c.frame - c.askedAt, 1, kMaxShownFor);
    c.askedAt = c.frame;
  }
  if (c.requested) return true;
  if (s.captureEvery <= 0) return false;
  // Shown from the next retrace for as long as the frame before it was.
  for (int i = c.frame; i < c.frame + c.shownFor; ++i)
    if (i % s.captureEvery == 0) return true;
  return false;
}

const std::string& lastCapture() { return capture().last; }

}  // namespace host
