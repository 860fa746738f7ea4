// Dialogue: the begin-time tag check of a dialogue writer over a state tree
// of 2,000 instructions (a root and 9 sub-states, each enter block a run of
// sends to the writer and to another gadget with text and number
// constants), the tags looked up in a language table of 400 entries and the
// spoken ones queued, in microseconds per walk (once per writer and level
// load).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "ai/presentation/eTextWriterEx.h"
#include "foundation/eLang.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/Opcodes.h"
#include "script/sound/eSnd.h"

namespace {

constexpr int kStates = 10;
constexpr int kInstructions = 2000;

struct Code {
  std::vector<u8> b;
  int count = 0;
  Code& op(int o) {
    b.push_back(static_cast<u8>(o));
    ++count;
    return *this;
  }
  Code& compact(int v) {
    if (v >= 0x80) b.push_back(static_cast<u8>(0x80 | v >> 8));
    b.push_back(static_cast<u8>(v & 0xFF));
    return *this;
  }
  Code& f32(float f) {
    u8 bytes[4];
    std::memcpy(bytes, &f, 4);
    b.insert(b.end(), bytes, bytes + 4);
    return *this;
  }
};

void languageTable() {
  std::u16string lines = u"\xFEFF";
  for (int i = 0; i < 400; ++i) {
    const std::string tag = std::to_string(1000 + i);
    const std::string line = tag + "," + (i % 4 == 0 ? std::to_string(i) : "0") + ",\"A line of dialogue\"\r\n";
    lines.append(line.begin(), line.end());
  }
  theLang.free();
  theLang.parseBuffer("bench", reinterpret_cast<const u8*>(lines.data()), static_cast<u32>(lines.size() * 2));
  theLang.sortAndCheck();
}

void BM_TagCheckWalk(benchmark::State& state) {
  languageTable();
  eRef<Script> script = new Script;
  script->registerState(script);
  script->name = "Dialogue";
  script->gadgetDecls.add(GadgetDesc(eString("box"), &eTextWriterEx::_TypeInfo, script->gadgetCount++));
  script->gadgetDecls.add(GadgetDesc(eString("other"), &eTextWriterEx::_TypeInfo, script->gadgetCount++));
  const int setText = script->addString(eString("setText")), setTag = script->addString(eString("setTag"));
  const int setActor = script->addString(eString("setActor"));
  int tags[400];
  for (int i = 0; i < 400; ++i) tags[i] = script->addString(eString(std::to_string(1000 + i).c_str()));
  int total = 0;
  for (int s = 0; s < kStates; ++s) {
    State* st = script.get();
    if (s > 0) {
      st = new State;
      st->name = eString::printf("talk%d", s);
      script->registerState(st);
      script->addChild(st);
    }
    Code c;
    for (int k = 0; c.count < kInstructions / kStates; ++k) {
      const int tag = tags[(s * 37 + k) % 400];
      switch (k % 4) {
        case 0: c.op(OP_GET_GADGET).compact(0).op(OP_PUSH_T).compact(tag).op(E_OP_SEND + PK_STR).compact(setText); break;
        case 1: c.op(OP_GET_GADGET).compact(0).op(OP_PUSH_T).compact(tag).op(E_OP_SEND + PK_STR).compact(setTag); break;
        case 2: c.op(OP_GET_GADGET).compact(0).op(OP_PUSH_F).f32(1.0f).op(E_OP_SEND + PK_FLOAT).compact(setActor); break;
        default: c.op(OP_GET_GADGET).compact(1).op(OP_PUSH_T).compact(tag).op(E_OP_SEND + PK_STR).compact(setText);
      }
    }
    total += c.count;
    Fnct* f = new Fnct(eString("enter"), nullptr);
    f->setData(c.b.data(), static_cast<int>(c.b.size()));
    f->functionIndex = kFnEnter;
    st->specialFunctions[kFnEnter] = f;
  }
  eRef<Actor> actor = new Actor;
  actor->setScript(script);
  auto* writer = static_cast<eTextWriterEx*>(actor->gadgets[0].get());
  writer->actor = actor.get();
  for (auto _ : state) {
    eTextWriterTagChecker walk(writer);
    script->traverse(walk);
    benchmark::DoNotOptimize(writer->speechNames.length());
    writer->speechNames.empty();
    eSpeechUploader::dropAll();
  }
  writer->actor = nullptr;
  state.counters["instructions"] = total;
  theLang.free();
}
BENCHMARK(BM_TagCheckWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
