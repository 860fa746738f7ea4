// A fatal error caught in the test's own process instead of a dying child: the
// fatal hook (foundation/errors.h, as the fuzz targets use it) throws back
// here after errorf's report, so a table of refusals costs no child process
// each (a child starts the whole sanitized program again).
//
//   EXPECT_THAT(refusalOf([&] { parse(bytes); }), testing::ContainsRegex("line 3: ..."));
//
// For readers that leave nothing global half-made when they stop (a local
// object being filled, say); the rest keep their death tests. What the
// refused reader still held is kept out of the leak check, as in a dying child.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "foundation/errors.h"

#if defined(BRISKO_ASAN)
#include <sanitizer/lsan_interface.h>
#endif

// The console text up to and with the report of the fatal error that run
// stops with; a failure if it returns.
template <class Run>
std::string refusalOf(Run&& run) {
  struct Refused {};
  setFatalHook([](const char*) { throw Refused{}; });
#if defined(BRISKO_ASAN)
  __lsan_disable();
#endif
  testing::internal::CaptureStdout();
  bool refused = false;
  try {
    run();
  } catch (const Refused&) {
    refused = true;
  }
  std::string text = testing::internal::GetCapturedStdout();
#if defined(BRISKO_ASAN)
  __lsan_enable();
#endif
  setFatalHook(nullptr);
  EXPECT_TRUE(refused) << "no fatal error; the console said:\n" << text;
  return text;
}
