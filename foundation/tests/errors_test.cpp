#include "foundation/errors.h"

#include <gtest/gtest.h>

#include "foundation/tests/deathTest.h"

#include <cerrno>
#include <new>
#include <string>

// Allocation failures are reported by operator new, not by the sanitizer.
#ifdef BRISKO_ASAN
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }
#endif

namespace {

struct ErrorCase {
  const char* message;
  int systemError;
  const char* expected;  // the whole console output
};

TEST(Errorf, PrintsTheMessageAndExitsWithCode1) {
  const ErrorCase cases[] = {
      {"disc missing", 0, "^\nError: disc missing\n$"},
      {"two\nlines", 0, "^\nError:\ntwo\nlines\n$"},
      {"no file", ENOENT, "^\nError: no file\nbecause: \\[2\\] No such file or directory\n$"},
  };
  for (const ErrorCase& c : cases) {
    EXPECT_EXIT(
        {
          consoleToStderr();
          errno = c.systemError;
          errorf("%s", c.message);
        },
        testing::ExitedWithCode(1), c.expected)
        << c.message;
  }
}

TEST(Errorf, KeepsTheWholeOfALongMessage) {
  const std::string text = std::string(30000, 'a') + "END";
  EXPECT_EXIT(
      {
        consoleToStderr();
        errno = 0;  // no system error: the message ends the report
        errorf("%s", text.c_str());
      },
      testing::ExitedWithCode(1), "aaaEND\n$");
}

TEST(Errorf, ShowsThePanicScreen) {
  EXPECT_EXIT(
      {
        setPanicScreen([](const char* text) { fprintf(stderr, "[panic:%s]", text); });
        errorf("bad %d", 7);
      },
      testing::ExitedWithCode(1), "\\[panic:bad 7\\]");
}

TEST(Errorf, RecordsTheBareFileNameAndLine) {
  EXPECT_EQ(errorf_FileLine("/src/foundation/eArchive.cpp", 42), &errorfInnerf);
  EXPECT_STREQ(errorf_File, "eArchive.cpp");
  EXPECT_EQ(errorf_Line, 42);
}

TEST(Warningf, PrintsALineAndReturns) {
  const std::string longText(20000, 'w');
  testing::internal::CaptureStdout();
  warningf("level %s has %i keys", "cave", 3);
  warningf("%s", longText.c_str());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "level cave has 3 keys\n" + longText + "\n");
}

TEST(Allocation, FailureIsFatalForEveryForm) {
  volatile size_t huge = size_t(1) << 50;
  EXPECT_EXIT(
      {
        consoleToStderr();
        ::operator delete(::operator new(huge));
      },
      testing::ExitedWithCode(1), "Failed to allocate 1125899906842624 bytes");
  EXPECT_EXIT(
      {
        consoleToStderr();
        ::operator delete[](::operator new[](huge));
      },
      testing::ExitedWithCode(1), "Failed to allocate 1125899906842624 bytes");
}

TEST(Allocation, ZeroBytesIsNoError) {
  void* p = ::operator new(0);
  ::operator delete(p);
  void* q = ::operator new[](0);
  ::operator delete[](q);
}

}  // namespace
