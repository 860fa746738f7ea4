#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/parseConfigFile.h"
#include "foundation/tests/configDisc.h"
#include "foundation/tests/deathTest.h"

namespace {

using Args = std::vector<std::string>;

struct Options : ConfigDiscTest {
  std::vector<std::string> storage;  // the command line's texts, alive while the vector points at them
  std::vector<char*> argv;

  // Runs parseConfigFile over the command line and returns the vector.
  Args parse(const Args& commandLine, const char* file = nullptr) {
    storage = commandLine;
    argv.clear();
    for (std::string& s : storage) argv.push_back(s.data());
    int argc = static_cast<int>(argv.size());
    char** v = argv.data();
    parseConfigFile(&argc, &v, file);
    return Args(v, v + argc);
  }
};

TEST_F(Options, ResponseFileOptionsComeBeforeTheCommandLine) {
  struct Case {
    const char* text;
    Args expected;
  };
  const Case cases[] = {
      {"-a /* block\ncomment */ -b // line comment\n-d", {"prog", "-a", "-b", "-d", "-x"}},
      {"  \t\r\n\n", {"prog", "-x"}},
      {"/x -y/z //", {"prog", "/x", "-y/z", "-x"}},
      {"-a/*c*/-b", {"prog", "-a/*c*/-b", "-x"}},  // a comment starts only where a token could
      {"-s=\"a", {"prog", "-s=\"a", "-x"}},         // no quoting
      {"/**/-e/**/", {"prog", "-e/**/", "-x"}},
  };
  for (const Case& c : cases) {
    write("plovik2.ini", c.text);
    EXPECT_EQ(parse({"prog", "-x"}), c.expected) << c.text;
  }
}

TEST_F(Options, IncludesNestAndReadInPlace) {
  write("plovik2.ini", "-a #include \"inc/one.ini\" -d @two.ini -f");
  write("inc/one.ini", "-b\n#include\n  \"three.ini\"");
  write("three.ini", "-c");
  write("two.ini", "-e");
  EXPECT_EQ(parse({"prog"}), (Args{"prog", "-a", "-b", "-c", "-d", "-e", "-f"}));
  write("other.ini", "-o");
  EXPECT_EQ(parse({"prog", "-z"}, "other.ini"), (Args{"prog", "-o", "-z"}));
}

TEST_F(Options, PathAndLogOptionsAreHandledHere) {
  write("plovik2.ini", "-cpd -rcpe -l=run.log -keep");
  testing::internal::CaptureStdout();
  EXPECT_EQ(parse({"prog", "-rcp=remote"}), (Args{"prog", "-keep"}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " local common path is: 'd:/game/' \n remote common path is: 'e:/game/' \nuse log 'run.log' \n"
            " remote common path is: 'remote' \n");
  EXPECT_EQ(eFS::getLocalCommonPath(), "d:/game/");

  // The drive letter stays in the shared template; "-cp=" may set an empty path.
  testing::internal::CaptureStdout();
  EXPECT_EQ(parse({"prog", "-nopcf", "-rcpq", "-cp=", "-cpx=", "-cpab"}), (Args{"prog", "-fluffy", "-cpx=", "-cpab"}));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " remote common path is: 'q:/game/' \n local common path is: '' \n");
  EXPECT_EQ(eFS::getLocalCommonPath(), "");

  // A media path that leaves the disc is refused: the old one stays.
  testing::internal::CaptureStdout();
  parse({"prog", "-nopcf", "-cp=media/../../up"});
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            " local common path is: 'media/../../up' \nmedia path 'media/../../up' leaves the disc; it stays ''.\n");
  EXPECT_EQ(eFS::getLocalCommonPath(), "");
}

TEST_F(Options, CommandLineOnlySwitches) {
  write("plovik2.ini", "-fromfile");
  EXPECT_EQ(parse({"prog", "-nopcf", "-x"}), (Args{"prog", "-fluffy", "-x"}));
  EXPECT_EQ(parse({"prog", "-loadtest"}), (Args{"prog", "-fromfile", "-loadtest"}));
}

TEST_F(Options, DesktopOnlyOptionsBecomeFluffy) {
  std::string a0 = "prog", a1 = "-maxfps=30", a2 = "-w=640", a3 = "-scpx", a4 = "-width", a5 = "-maxfps";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data()};
  eatSomeWindowsSpecificOptions(6, argv);
  EXPECT_EQ(Args(argv, argv + 6), (Args{"prog", "-fluffy", "-fluffy", "-fluffy", "-width", "-maxfps"}));
}

TEST_F(Options, EveryOptionsBufferHasItsLimit) {
  std::string many;
  for (int i = 1; i < 64; ++i) many += "-o ";
  write("plovik2.ini", many);
  EXPECT_EQ(parse({"prog"}).size(), 64u);  // argv[0] and 63 options fill the vector
  write("plovik2.ini", many + "-o");
  EXPECT_EXIT(
      {
        consoleToStderr();
        parse({"prog"});
      },
      testing::ExitedWithCode(1), "parseConfigFile: buffer overrun \\(\"ptrs\"\\). incease MAX_PTRS\\(64\\)");

  // Ten options of 100 bytes with their terminators, then one of 23 fill
  // 1,023 bytes; one more byte is too many.
  std::string texts;
  for (int i = 0; i < 10; ++i) texts += "-" + std::string(98, 'a') + " ";
  write("plovik2.ini", texts + "-" + std::string(21, 'b'));
  EXPECT_EQ(parse({"prog"}).size(), 12u);
  write("plovik2.ini", texts + "-" + std::string(22, 'b'));
  EXPECT_EXIT(
      {
        consoleToStderr();
        parse({"prog"});
      },
      testing::ExitedWithCode(1), "parseConfigFile: buffer overrun \\(\"opts\"\\). incease OPTS_SIZE\\(1024\\)");
}

TEST_F(Options, BadFilesStopWithTheirMessage) {
  write("inc.ini", "-a\n\n/* open\n");
  write("self.ini", "#include \"self.ini\"");
  write("media.ini", "-m");
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"-a\n/* never closed\n\n", "plovik2.ini\\(4\\): open comment '/\\*'\\."},
      {"-a\n#include \"inc.ini\"", "inc.ini\\(4\\): open comment '/\\*'\\."},
      {"-a #include inc.ini -b", "Bad #include \"xxx\" format: \\('#include inc.ini -b'\\)\\."},
      {"#include \"inc.ini", "Bad #include \"xxx\" format: \\('#include \"inc.ini'\\)\\."},
      {"#include \"missing.ini\"", "'missing.ini': File not found\\."},
      {"#include \"../media/media.ini\"", "'\\.\\./media/media.ini': the path leaves the disc\\."},
      {"@sub\\..\\..\\secret.ini", "'sub\\\\\\.\\.\\\\\\.\\.\\\\secret.ini': the path leaves the disc\\."},
      {"#include \"self.ini\"", "'self.ini': response files nested deeper than 32"},
  };
  for (const Case& c : cases) {
    write("plovik2.ini", c.text);
    EXPECT_EXIT(
        {
          consoleToStderr();
          parse({"prog"});
        },
        testing::ExitedWithCode(1), c.message)
        << c.text;
  }
}

}  // namespace
