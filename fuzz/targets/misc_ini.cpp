// INI text through the script language's tokens, as the per-level settings
// file "levels/<level>/misc.ini" is read, with its #define and #include
// directives; then the settings are asked for as the game asks for them.
#include "foundation/eMiscINI.h"
#include "fuzz/harness.h"

namespace {

void one(fuzz::Input in) {
  fuzz::disc().write("levels/fuzz/misc.ini", in);
  fuzz::disc().write("levels/fuzz/common.ini", "shared = 1.5s\n#define TEN 10\n");
  theMiscINI.load("fuzz");
  theMiscINI.getProp("light", "0");
  theMiscINI.getProp("", "0");
  theMiscINI.getBoolProp("fog", false);
  theMiscINI.check();
}

void seeds(fuzz::Seeds& out) {
  out.seed("pairs", "light = 1\nfog = true\nname = \"town\"\nspeed = 2.5\n");
  out.seed("suffixes", "wait = 10f\nlong = 2s\nlonger = 3m\nneg = -4\nfloat = -1.25e3\n");
  out.seed("directives", "#define RED 255\n#include \"common.ini\"\ncolour = RED\nten = TEN\n");
  out.seed("comments", "// line\na = 1 ; to the end\n/* block\n */ b = 2\n$ ignored = 3");
  out.seed("operators", "a = <= b = >= c = == d = && e = || f = != g = ++ h = --");
  out.seed("strings", "s = \"with \\\"quotes\\\" and \\n\"\nt = \"\"\n");
}

}  // namespace

FUZZ_TARGET("misc_ini", seeds, one)
