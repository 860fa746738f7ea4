// The response file and the options: "plovik2.ini" read into the argument
// vector ahead of a command line, with its includes, then the desktop-only
// options dropped, as the game's start-up does.
#include <cstring>
#include <string>

#include "foundation/eFS.h"
#include "foundation/parseConfigFile.h"
#include "fuzz/harness.h"

namespace {

void one(fuzz::Input in) {
  fuzz::disc().write("plovik2.ini", in);
  fuzz::disc().write("more.ini", "-more /* included */ -w=640");
  char prog[] = "brisko", opt[] = "-x", stop[] = "-nopcf0";
  char* line[] = {prog, opt, stop, nullptr};
  int argc = 3;
  char** argv = line;
  parseConfigFile(&argc, &argv, nullptr);
  eatSomeWindowsSpecificOptions(argc, argv);
  for (int i = 0; i < argc; ++i) FUZZ_CHECK(argv[i] && std::strlen(argv[i]) < 1024);
}

void seeds(fuzz::Seeds& out) {
  out.seed("empty", "");
  out.seed("options", "-a -b=1\n-lang=fr\t-maxfps=30 -fs=1\r\n");
  out.seed("comments", "// line\n-a /* block\n comment */ -b // tail\n/**/-c");
  out.seed("include", "#include \"more.ini\"\n-after @more.ini");
  out.seed("paths", "-cp=media/ -rcp=remote -cpd -rcpe -l=log.txt -cp=../up");
  std::string many;
  for (int i = 0; i < 70; ++i) many += "-o" + std::to_string(i) + " ";
  out.seed("many", many);
#ifdef BRISKO_SOURCE_DIR
  out.seed("disc", fuzz::readFile(BRISKO_SOURCE_DIR "/disc/media/plovik2.ini"));
#endif
}

}  // namespace

FUZZ_TARGET("response_file", seeds, one)
