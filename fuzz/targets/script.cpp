// Actor scripts through the compiler as a level load compiles them: the
// source as "scripts/fuzz.def" beside the root class "scripts/Actor.def" and
// a parent "scripts/Base.def" it may extend, then the semantic passes, the
// shift linking, code generation, the property passes and the deadlock
// check; an accepted script is listed with its bytecode, its states are walked
// by the dialogue tag checker (every gadget taken for the writer, the tags
// only counted), and the compiler's types are dropped as a level unload drops
// them.
#include <ostream>
#include <streambuf>

#include "ai/presentation/eTextWriterEx.h"
#include "fuzz/harness.h"
#include "script/compiler/Compiler.h"
#include "script/compiler/Context.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Script.h"
#include "script/runtime/listing/ScriptListing.h"

namespace {

const char* const kBase =
    "actor Base {\n"
    "  float _speed\n"
    "  gadget Timer clock\n"
    "  void hit() { }\n"
    "  when me.touch() { }\n"
    "  default state Idle { enter { shift Run } state Look { } }\n"
    "  state Run { shift Idle::Look }\n"
    "}\n";

// A writer that counts the tags and animations its walk finds instead of
// looking them up.
struct CountingWriter : eTextWriterEx {
  void checkTag(const eString&, const eString&, State*) override { ++found; }
  void checkAnim(const eString&, int, State*) override { ++found; }
  int found = 0;
};

// Every gadget reference stands for the writer, so every send with a
// constant is followed.
struct AnyGadgetWalk : eTextWriterTagChecker {
  using eTextWriterTagChecker::eTextWriterTagChecker;
  int getGadget(unsigned short index) override {
    eTextWriterTagChecker::getGadget(index);
    target = writer;
    return 0;
  }
};

void walkTags(Script* script) {
  eRef<Actor> actor = new Actor;
  actor->setScript(script);
  eRef<CountingWriter> writer = new CountingWriter;
  writer->actor = actor.get();
  AnyGadgetWalk walk(writer.get());
  script->traverse(walk);
  writer->actor = nullptr;
}

// Discards what it is given.
struct NullBuffer : std::streambuf {
  int overflow(int c) override { return c; }
};

void one(fuzz::Input in) {
  fuzz::disc().write("scripts/Actor.def", "actor Actor { }");
  fuzz::disc().write("scripts/Base.def", kBase);
  fuzz::disc().write("scripts/fuzz.def", in);
  {
    eRef<Script> script = factoryScript("scripts/fuzz.def");
    NullBuffer sink;
    std::ostream out(&sink);
    dumpScript(script, out);
    if (script) walkTags(script);
  }
  Context::freeStaticData();
}

void seeds(fuzz::Seeds& out) {
#ifdef BRISKO_SOURCE_DIR
  const std::filesystem::path listings = std::filesystem::path(BRISKO_SOURCE_DIR) / "script/compiler/tests/listings";
  for (const char* name : {"base", "hero", "details"}) out.seed(name, fuzz::readFile(listings / (std::string(name) + ".def")));
  const std::filesystem::path disc = std::filesystem::path(BRISKO_SOURCE_DIR) / "disc/media/scripts";
  for (const char* name : {"door", "counter", "patroller"}) out.seed(name, fuzz::readFile(disc / (std::string(name) + ".def")));
#endif
  out.seed("extends", "actor Fuzz extends Base {\n  overridden void hit() { }\n  state Dash extends Idle { }\n}\n");
  out.seed("expressions",
           "actor Fuzz {\n  int _i float _f vec3f _v bool _b str _s\n"
           "  latent void f(int a, vec3f b) { int x = a * 2 _v = b * 2.0 + _v _f = _v % b _b = _i > 3 && !_b\n"
           "    after (1s) { _s = \"late\" } yield }\n"
           "  initial { _i = 3 _s = \"x\" }\n}\n");
  out.seed("nodes", "actor Fuzz {\n  node eNode door(\"door\")\n  actor Base friend(\"../friend\")\n"
                    "  model_node m(\"x\")\n  void f() { m.disable() friend.touch() }\n}\n");
  out.seed("dialogue", "actor Fuzz {\n  gadget eTextWriterEx box\n"
                       "  void f() { box.setActor(1) box.setTag(\"0007\") box.setAnim(\"nod\") box.setText(\"\") }\n}\n");
  out.seed("errors", "actor Fuzz {\n  state S { } state S { }\n  void f() { zz = 1 + \"x\" yield }\n}\n");
}

}  // namespace

FUZZ_TARGET("script", seeds, one)
