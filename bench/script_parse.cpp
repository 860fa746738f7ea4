// The script compiler's front end over one large generated script (about
// 1.2 MB: an actor of 2,000 states with gadgets, properties, fields,
// functions, handlers, loops, shifts and expressions, some arithmetic written
// through #define and #macro). States have names of their own; the names
// inside them repeat from state to state, as in real scripts (the cost of a
// name lookup grows with the number of distinct names). Each stage runs over
// the whole source with a fresh Context per pass: the scanner alone, the
// preprocessor (scanner, defines, macro expansion), and the parser
// (preprocessor, yyparse, tree built and deleted). "tokens/s" counts the
// tokens the stage delivers; bytes are source bytes.
//
// BM_Semantic compiles a second generated script (the root class, 500
// states, each with a field, a gadget, blocks, a shift, an overridden
// function, a handler and a property) through parseActor: the parse, pass
// one, the type resolution, pass two, the shift linking, code generation,
// the property passes and the deadlock check. The script cache
// and the compiler's types are dropped between runs.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/eFactory.h"
#include "script/compiler/Compiler.h"
#include "script/compiler/Context.h"
#include "script/compiler/Node.h"
#include "script/compiler/Parser.h"
#include "script/compiler/Preprocessor.h"
#include "script/compiler/Scanner.h"
#include "script/compiler/errmgr.h"
#include "script/runtime/Script.h"

namespace {

constexpr int kStates = 2000;

// An inline source ("?" and the text): no disc needed.
const std::string& script() {
  static const std::string text = [] {
    std::string s = "?#define SPEED 2.5\n#define LIMIT 10\n#macro scaled(v) { (v) * SPEED + LIMIT }\n"
                    "import scripts.base\nactor Hero extends Base {\n  persistent int _score = 0\n";
    for (int i = 0; i < kStates; ++i) {
      const std::string n = std::to_string(i);
      s += "  state S" + n + " extends S0 (\"walk\") {\n"
           "    gadget Timer timer(time = 1.5s repeat = true)\n"
           "    prop misc.desc = \"state " + n + "\"\n"
           "    float _speed = 0.5 * " + n + "\n"
           "    enter { _score = _score + " + n + " anim.play(\"run\", 0.2) }\n"
           "    update {\n"
           "      float v = scaled(_speed) - (float) _score / 3\n"
           "      if (v > LIMIT && !done) shift S" + std::to_string((i + 1) % kStates) + " [0.5, -1, 2]\n"
           "      else { _speed = _speed + 0.1 done = v <= 0 || _score >> 2 == 1 }\n"
           "      for (int k = 0, k < 4, k++) send target.hit(k, \"hit\\n\")\n"
           "    }\n"
           "    int count(int a, float b) { return a * 2 + (int) b - -3 }\n"
           "    when player.touch() { after (2s) signal touched() }\n"
           "  }\n";
    }
    return s + "}\n";
  }();
  return text;
}

double sourceBytes() { return static_cast<double>(script().size() - 1); }

template <class Tokens>
int64_t countTokens() {
  Context context;
  scannerSetContext(&context);
  Tokens tokens(&context, script().c_str());
  YYSTYPE value;
  yyltype loc;
  int64_t n = 0;
  while (tokens.getToken(value, loc)) ++n;
  scannerSetContext(nullptr);
  return n;
}

void report(benchmark::State& st, int64_t tokens) {
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(sourceBytes()));
  st.counters["tokens/s"] = benchmark::Counter(static_cast<double>(tokens) * static_cast<double>(st.iterations()),
                                               benchmark::Counter::kIsRate);
  st.counters["tokens"] = static_cast<double>(tokens);
}

void BM_Scanner(benchmark::State& st) {
  int64_t tokens = 0;
  for (auto _ : st) tokens = countTokens<Scanner>();
  report(st, tokens);
}
BENCHMARK(BM_Scanner)->Unit(benchmark::kMillisecond);

void BM_Preprocessor(benchmark::State& st) {
  int64_t tokens = 0;
  for (auto _ : st) tokens = countTokens<Preprocessor>();
  report(st, tokens);
}
BENCHMARK(BM_Preprocessor)->Unit(benchmark::kMillisecond);

void BM_Parser(benchmark::State& st) {
  const int64_t tokens = countTokens<Preprocessor>();
  Node::_IsNotifySilent = true;
  for (auto _ : st) {
    Context context;
    scannerSetContext(&context);
    const int result = parserRun(script().c_str());
    if (result != 0 || !_Root || errorManager().numErrors) {
      st.SkipWithError("the generated script does not parse");
      break;
    }
    delete _Root;
    _Root = nullptr;
    scannerSetContext(nullptr);
  }
  report(st, tokens);
}
BENCHMARK(BM_Parser)->Unit(benchmark::kMillisecond);

constexpr int kCheckedStates = 500;

const std::string& checkedScript() {
  static const std::string text = [] {
    std::string s = "?actor Actor {\n  int _score\n  gadget Timer clock\n  int count(int a) { return a }\n";
    for (int i = 0; i < kCheckedStates; ++i) {
      const std::string n = std::to_string(i);
      s += "  state S" + n + " {\n"
           "    float _speed\n"
           "    gadget Timer timer\n"
           "    prop anim.startFrame = " + n + "\n"
           "    enter { _score = _score + " + n + " timer.set(1.5) }\n"
           "    update { float v = _speed * 2.0 + dt  if (v > 10.0 && _score < 3) shift S" +
           std::to_string((i + 1) % kCheckedStates) + " }\n"
           "    overridden int count(int a) { int b = a * 2 return b + " + n + " }\n"
           "    when me.touch() { _speed = _speed - 1.0 }\n"
           "  }\n";
    }
    return s + "}\n";
  }();
  return text;
}

void BM_Semantic(benchmark::State& st) {
  Node::_IsNotifySilent = true;
  for (auto _ : st) {
    eRef<Script> script = parseActor(checkedScript().c_str());
    st.PauseTiming();
    script = nullptr;
    theFactory.purge();
    Context::freeStaticData();
    st.ResumeTiming();
  }
  st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(checkedScript().size() - 1));
}
BENCHMARK(BM_Semantic)->Unit(benchmark::kMillisecond);

}  // namespace
