// Every test program's entry. A death test re-runs the program for its dying
// child ("threadsafe") rather than forking the running process: earlier tests
// leave threads behind (the raster pool, the sound device), and a fork taken
// while one of them holds an allocator lock gives a child that hangs on it.
// GTEST_DEATH_TEST_STYLE or --gtest_death_test_style still choose.
// The layers are joined as the game joins them, and a required link left
// unset fails the program before any test runs.
#include <gtest/gtest.h>

#include <cstdlib>

#include "main/links.h"

int main(int argc, char** argv) {
  if (!std::getenv("GTEST_DEATH_TEST_STYLE")) GTEST_FLAG_SET(death_test_style, "threadsafe");
  testing::InitGoogleTest(&argc, argv);
  installLinks();
  if (!checkLinks()) return 1;
  return RUN_ALL_TESTS();
}
