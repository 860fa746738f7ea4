#include "testsupport/referencePicture.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "sdk/host/capture.h"

namespace testsupport {

bool readPng(const std::string& path, std::vector<std::uint8_t>& rgb, int& width, int& height, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = image.message;
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  rgb.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
    error = image.message;
    png_image_free(&image);
    return false;
  }
  width = int(image.width);
  height = int(image.height);
  return true;
}

testing::AssertionResult matchesReference(const std::vector<std::uint8_t>& rgb, int width, int height,
                                          const std::string& reference) {
  const std::filesystem::path path = std::filesystem::path(BRISKO_SOURCE_DIR) / reference;
  const host::Frame frame{width, height, rgb.data()};
  if (const char* update = std::getenv("BRISKO_UPDATE_PICTURES"); update && *update && *update != '0') {
    std::filesystem::create_directories(path.parent_path());
    if (!host::writePng(path.string(), frame)) return testing::AssertionFailure() << "cannot write " << path;
    return testing::AssertionSuccess() << "wrote " << path;
  }
  const std::string actual = path.stem().string() + ".actual.png";
  const char* const regenerate = "; after a deliberate change: BRISKO_UPDATE_PICTURES=1 make test";
  std::vector<std::uint8_t> ref;
  int w = 0, h = 0;
  std::string error;
  if (!readPng(path.string(), ref, w, h, error)) {
    host::writePng(actual, frame);
    return testing::AssertionFailure() << "no reference " << path << " (" << error << ")" << regenerate;
  }
  if (w != width || h != height)
    return testing::AssertionFailure() << "reference " << path << " is " << w << "x" << h << ", the picture "
                                       << width << "x" << height;
  int far = 0, worst = 0, firstX = -1, firstY = -1;
  for (int p = 0; p < width * height; ++p) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(int(rgb[3 * p + c]) - int(ref[3 * p + c])));
    worst = std::max(worst, d);
    if (d <= 3) continue;
    if (firstX < 0) firstX = p % width, firstY = p / width;
    ++far;
  }
  if (far * 1000 <= width * height) return testing::AssertionSuccess();
  host::writePng(actual, frame);
  return testing::AssertionFailure() << far << " pixels differ from " << path << " (the first at " << firstX
                                     << ", " << firstY << ", by up to " << worst << "); the picture drawn is "
                                     << actual << regenerate;
}

}  // namespace testsupport
