// Reference pictures: a test compares what it drew with a PNG stored beside
// the test sources (the one kind of binary file the tree keeps). Running the
// tests with BRISKO_UPDATE_PICTURES=1 in the environment writes the pictures
// drawn as the new references instead:
//
//   BRISKO_UPDATE_PICTURES=1 make test
//
//   std::vector<u8> rgb = ...;   // width x height x 3, rows top-down
//   EXPECT_TRUE(matchesReference(rgb, 640, 480, "engine/render/tests/pictures/rooms.png"));
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Reads an 8-bit RGB PNG (rows top-down); false with a message on failure.
bool readPng(const std::string& path, std::vector<std::uint8_t>& rgb, int& width, int& height, std::string& error);

// The picture equals the reference (a path below the source tree) within a
// small tolerance: a channel may differ by up to 3, and at most one pixel in
// a thousand may differ by more. On a mismatch the picture drawn is written
// beside the test program as <name>.actual.png.
testing::AssertionResult matchesReference(const std::vector<std::uint8_t>& rgb, int width, int height,
                                          const std::string& reference);

}  // namespace testsupport
