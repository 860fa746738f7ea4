#include "sdk/host/capture.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct CaptureTest : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("capture_test_" + std::to_string(::getpid()));
  void SetUp() override {
    host::reset();
    fs::remove_all(dir);
    host::settings().captureDir = dir.string();
    host::installCapture();
  }
  void TearDown() override {
    host::reset();
    fs::remove_all(dir);
  }
  static std::vector<std::uint8_t> readPng(const fs::path& p, int& w, int& h) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, p.c_str())) return {};
    img.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> px(PNG_IMAGE_SIZE(img));
    png_image_finish_read(&img, nullptr, px.data(), 0, nullptr);
    w = int(img.width);
    h = int(img.height);
    return px;
  }
};

TEST_F(CaptureTest, WritesEveryNthAndRequestedFrames) {
  std::vector<std::uint8_t> rgb(4 * 2 * 3, 0);
  rgb[3] = 200;  // pixel (1, 0) red
  host::Frame f{4, 2, rgb.data()};
  host::settings().captureEvery = 2;
  host::present(nullptr, true);  // frame 0: black, written black
  host::setFrameSource([&](const void*) { return f; });
  int tag = 0;
  host::present(&tag, false);  // frame 1: skipped
  host::present(&tag, false);  // frame 2
  host::requestCapture("shot");
  host::present(&tag, false);  // frame 3: requested

  EXPECT_TRUE(fs::exists(dir / "frame_000000.png"));
  EXPECT_FALSE(fs::exists(dir / "frame_000001.png"));
  EXPECT_EQ(host::lastCapture(), (dir / "shot.png").string());
  int w = 0, h = 0;
  auto px = readPng(dir / "frame_000002.png", w, h);
  ASSERT_EQ(px.size(), rgb.size());
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(px, rgb);
  auto black = readPng(dir / "frame_000000.png", w, h);
  EXPECT_EQ(w, 640) << "black frames take the last known size";
}

TEST_F(CaptureTest, NothingIsWrittenWithoutAFolder) {
  host::settings().captureDir.clear();
  host::settings().captureEvery = 1;
  host::present(nullptr, true);
  EXPECT_FALSE(fs::exists(dir));
  EXPECT_TRUE(host::lastCapture().empty());
}

TEST_F(CaptureTest, UnwritablePathFailsWithAMessage) {
  std::vector<std::uint8_t> rgb(3, 0);
  EXPECT_FALSE(host::writePng((dir / "missing" / "x.png").string(), {1, 1, rgb.data()}));
  EXPECT_FALSE(host::writePng((dir / "x.png").string(), {0, 0, nullptr}));
}

}  // namespace
