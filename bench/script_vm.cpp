// The script machine on hand-assembled bytecode. Each workload runs one
// function on a begun, launched actor of a one-state script and counts the
// instructions it executes ("instr/s"); a peer script VM runs the same work
// by executing the same instruction sequences:
//
//   Loop        for (i = 0; i < 1000; ++i) {}: per iteration load, push_i,
//               ilt, bf, load, push_i1, iadd, store, bk (9 instructions)
//   FnInvoke    1000 calls of twice(int) -> int (load, dup, iadd, return),
//               each pushed as get_obj, push_i, fn_invoke, pop (8 per call)
//   Fields      1000 times field = field + 1: get_field, push_i1, iadd, put_field
//   NativeFunction 1000 times sqrtf: push_f, invoke, pop
//   NativeMemberCall 1000 simple member calls (the actor's getDegradationDist):
//               get_obj, invoke_simple_member, pop
//   Status      1000 status queries of a gadget: get_gadget, status-v, pop
//   Send        1000 messages to a gadget: get_gadget, send-v
//
// The Compiled* workloads are the same work written as actor script
// functions and compiled (one inline script, its root class itself): the
// code generator's output against the hand-assembled sequences, counted
// with the same instruction numbers.
//
// CompileDiscScript compiles each actor script of the test disc (with the
// root class and the scripts it names) from a fresh cache: the whole road
// from source to a checked, generated, deadlock-checked script. DoorMemory
// reports the heap bytes of each of 1,000 door actors built by factoryActor
// and begun ("bytes/actor").
//
// Versus/<workload> runs eight workloads written in the actor script language
// and in Lua 5.4 (when the bench is built with it) side by side, alternating
// one 1,000-iteration run of each, and reports ns per iteration of both (the
// thread's processor time, so that a busy machine's preemptions count on
// neither side) and "vs_lua", Lua's time over ours (1 is Lua's pace, above it
// faster):
//   IntLoop     an empty counted loop
//   FloatMulAdd x = x * 0.5 + 1.0 on a float local
//   ScriptCall  twice(21) on the actor itself (self:twice(21) in Lua)
//   FieldGetPut _f3 = _f3 + 1 (self.f3 = self.f3 + 1)
//   NativeCall  the actor's native getDegradationDist() (a C function that
//               reads the same actor, called as a method)
//   OtherActor  other.twice(21) on another actor (another table)
//   CountedSum  for (i = 1, i <= n, i++) s = s + i on locals (for i = 1, n)
//   CallTwoArgs s = add(s, i) in a counted loop, add(a, b) returning a + b
//               (s = self:add(s, i))
//
// ActorMemory builds 1,000 actors of a script with 8 int fields and 4
// gadgets, begun and launched, and reports the heap bytes each one takes
// ("bytes/actor", the actor object included; the shared script not).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <vector>

#include <filesystem>

#include "engine/scene/eScene.h"
#include "foundation/eFS.h"
#include "foundation/eFactory.h"
#include "script/compiler/ActorLoad.h"
#include "script/compiler/Compiler.h"
#include "script/compiler/Context.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "script/runtime/ExtType.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"
#include "foundation/natives/NativeMemberFnct.h"
#include "script/runtime/Opcodes.h"

#if BRISKO_WITH_LUA
extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}
#endif

namespace {

// A gadget that answers one status and one message.
class BenchGadget : public Gadget {
 public:
  E_CLASS(BenchGadget)
  E_HANDLER()
  bool getStatus(const eString& status, eObject* param) override {
    if (status == "isOn") return true;
    return Gadget::getStatus(status, param);
  }
  int pings = 0;
};

E_FEATURES(kBenchGadgetFeatures)
  E_STATUS("isOn"),
  E_MSG("ping"),
E_FEATURES_END

int BenchGadget::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kBenchGadgetFeatures, self, Gadget::handler);
  if (msg->equals("ping")) {
    ++static_cast<BenchGadget*>(self)->pings;
    return 1;
  }
  return Gadget::handler(self, msg);
}

}  // namespace

E_REGISTER(BenchGadget, Gadget, 0x7E5E0001);

namespace {

struct Code {
  std::vector<u8> b;
  Code& op(int o) {
    b.push_back(static_cast<u8>(o));
    return *this;
  }
  Code& compact(int v) {
    if (v >= 0x80) b.push_back(static_cast<u8>(0x80 | v >> 8));
    b.push_back(static_cast<u8>(v & 0xFF));
    return *this;
  }
  Code& i32(s32 v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<u8>(static_cast<u32>(v) >> (8 * i)));
    return *this;
  }
  Code& f32(float f) {
    s32 bits;
    std::memcpy(&bits, &f, 4);
    return i32(bits);
  }
  int here() const { return static_cast<int>(b.size()); }
  // A two-byte distance for a jump whose operand starts at `at`.
  void patch(int at, int distance) {
    b[static_cast<size_t>(at)] = static_cast<u8>(0x80 | distance >> 8);
    b[static_cast<size_t>(at) + 1] = static_cast<u8>(distance & 0xFF);
  }
};

ExtType* basic(Type t) {
  static ExtType types[T_COUNT];
  types[t]._type = t;
  return &types[t];
}

Fnct* function(const char* name, Type result, const Code& code, int locals, u16 index = Fnct::kOutsideSlots) {
  Fnct* f = new Fnct(eString(name), result == T_VOID ? nullptr : basic(result));
  f->setData(code.b.data(), static_cast<int>(code.b.size()));
  f->localCells = static_cast<u16>(locals);
  f->functionIndex = index;
  return f;
}

// for (i = 0; i < n; ++i) { body }, with i in local 0.
Code loop(int n, const Code& body) {
  Code c;
  const int top = c.here();
  c.op(OP_LOAD).compact(16).op(OP_PUSH_I).i32(n).op(OP_ILT).op(OP_BF);
  const int exit = c.here();
  c.compact(0x80);
  c.b.insert(c.b.end(), body.b.begin(), body.b.end());
  c.op(OP_LOAD).compact(16).op(OP_PUSH_I1).op(OP_IADD).op(OP_STORE).compact(16).op(OP_BK);
  const int back = c.here();
  c.compact(0x80);
  c.patch(back, back + 2 - top);
  c.patch(exit, c.here() - (exit + 2));
  return c;
}

// One script with a slot function twice(int) -> int, 8 int fields and 4
// gadgets, and one actor running it.
struct Machine {
  Machine() {
    script->registerState(script);
    script->name = "Bench";
    for (int i = 0; i < 8; ++i) script->addField(*eString::printf("f%d", i), basic(T_INT), 0, 0);
    for (int i = 0; i < 4; ++i)
      script->gadgetDecls.add(GadgetDesc(eString::printf("g%d", i), &BenchGadget::_TypeInfo, script->gadgetCount++));
    Code twice;
    twice.op(OP_LOAD).compact(15).op(OP_DUP).op(OP_IADD).op(OP_RETURN);
    Fnct* f = function("twice", T_INT, twice, 0, Fnct::kFirstSlot);
    f->params.add(basic(T_INT));
    script->functions.add(f);
    script->functionIndexes.add(0);
    actor = new Actor;
    actor->setScript(script);
    scene->attachChild(actor, -1);
    actor->begin();
    actor->launch();
    delete extractFeatures(&Actor::_TypeInfo);
    for (int i = 0; i < _NativeMemberFncts.length(); ++i)
      if (std::strcmp(_NativeMemberFncts[i].name, "getDegradationDist") == 0) getDegradation = i;
    ping = script->addString(eString("ping"));
    isOn = script->addString(eString("isOn"));
  }
  void run(benchmark::State& state, const Code& code, int perRun) {
    eRef<Fnct> f = function("bench", T_VOID, code, 1);
    for (auto _ : state) {
      ShiftInfo2 info;
      benchmark::DoNotOptimize(Fnct::exec(info, f, actor, script, false));
    }
    state.counters["instr/s"] = benchmark::Counter(double(state.iterations()) * perRun, benchmark::Counter::kIsRate);
  }

  eRef<eScene> scene = new eScene;
  eRef<Script> script = new Script;
  Actor* actor;
  int getDegradation = 0, ping = 0, isOn = 0;
};

Machine& machine() {
  static Machine m;
  return m;
}

constexpr int kN = 1000;
constexpr int kLoopCost = 9;  // instructions of the loop itself per iteration

void Loop(benchmark::State& state) { machine().run(state, loop(kN, Code()), kN * kLoopCost); }

void FnInvoke(benchmark::State& state) {
  Code body;
  body.op(OP_GET_OBJ).op(OP_PUSH_I).i32(21).op(OP_FN_INVOKE).compact(0).compact(1).op(T_INT).op(OP_POP);
  machine().run(state, loop(kN, body), kN * (kLoopCost + 8));
}

void Fields(benchmark::State& state) {
  Code body;
  body.op(OP_GET_FIELD).compact(3).op(OP_PUSH_I1).op(OP_IADD).op(OP_PUT_FIELD).compact(3);
  machine().run(state, loop(kN, body), kN * (kLoopCost + 4));
}

void NativeFunction(benchmark::State& state) {
  Code body;
  body.op(OP_PUSH_F).f32(2.0f).op(OP_INVOKE).compact(14).op(OP_POP);
  machine().run(state, loop(kN, body), kN * (kLoopCost + 3));
}

void NativeMemberCall(benchmark::State& state) {
  Code body;
  body.op(OP_GET_OBJ).op(OP_INVOKE_SIMPLE_MEMBER).compact(machine().getDegradation).op(OP_POP);
  machine().run(state, loop(kN, body), kN * (kLoopCost + 3));
}

void Status(benchmark::State& state) {
  Code body;
  body.op(OP_GET_GADGET).compact(0).op(E_OP_STATUS).compact(machine().isOn).op(OP_POP);
  machine().run(state, loop(kN, body), kN * (kLoopCost + 3));
}

void Send(benchmark::State& state) {
  Code body;
  body.op(OP_GET_GADGET).compact(1).op(E_OP_SEND).compact(machine().ping);
  machine().run(state, loop(kN, body), kN * (kLoopCost + 2));
}

void ActorMemory(benchmark::State& state) {
  Machine& m = machine();
  constexpr int kActors = 1000;
  double perActor = 0;
  for (auto _ : state) {
    const size_t before = mallinfo2().uordblks;
    std::vector<eRef<Actor>> actors;
    actors.reserve(kActors);
    const size_t reserved = mallinfo2().uordblks;
    for (int i = 0; i < kActors; ++i) {
      Actor* a = new Actor;
      a->setScript(m.script);
      a->begin();
      a->launch();
      actors.push_back(a);
    }
    perActor = double(mallinfo2().uordblks - reserved) / kActors;
    benchmark::DoNotOptimize(before);
    actors.clear();
    packTheObjects();  // the ended actors and gadgets leave only trailing holes
  }
  state.counters["bytes/actor"] = perActor;
}

// ---- Compiled ----

const char* const kCompiledSource =
    "?actor Actor {\n"
    "  int _f0 int _f1 int _f2 int _f3\n"
    "  gadget BenchGadget g0 gadget BenchGadget g1\n"
    "  int twice(int a) { return a + a }\n"
    "  void loop() { int i for (i = 0, i < 1000, i++) { } }\n"
    "  void invoke() { int i for (i = 0, i < 1000, i++) twice(21) }\n"
    "  void fields() { int i for (i = 0, i < 1000, i++) _f3 = _f3 + 1 }\n"
    "  void native() { int i for (i = 0, i < 1000, i++) sqrtf(2.0) }\n"
    "  void member() { int i actor a a = me for (i = 0, i < 1000, i++) a.getDegradationDist() }\n"
    "  void status() { int i for (i = 0, i < 1000, i++) g0.isOn() }\n"
    "  void send() { int i for (i = 0, i < 1000, i++) g1.ping() }\n"
    "}\n";

struct Compiled {
  Compiled() {
    script = factoryScript(kCompiledSource);
    actor = new Actor;
    actor->setScript(script);
    scene->attachChild(actor, -1);
    actor->begin();
    actor->launch();
  }
  void run(benchmark::State& state, const char* name, int perRun) {
    Fnct* f = nullptr;
    for (Fnct* g : script->functions)
      if (g->name == name) f = g;
    for (auto _ : state) {
      ShiftInfo2 info;
      benchmark::DoNotOptimize(Fnct::exec(info, f, actor, script, false));
    }
    state.counters["instr/s"] = benchmark::Counter(double(state.iterations()) * perRun, benchmark::Counter::kIsRate);
  }

  eRef<eScene> scene = new eScene;
  eRef<Script> script;
  Actor* actor;
};

Compiled& compiled() {
  static Compiled c;
  return c;
}

void CompiledLoop(benchmark::State& state) { compiled().run(state, "loop", kN * kLoopCost); }
void CompiledFnInvoke(benchmark::State& state) { compiled().run(state, "invoke", kN * (kLoopCost + 8)); }
void CompiledFields(benchmark::State& state) { compiled().run(state, "fields", kN * (kLoopCost + 4)); }
void CompiledNativeFunction(benchmark::State& state) { compiled().run(state, "native", kN * (kLoopCost + 3)); }
void CompiledNativeMemberCall(benchmark::State& state) { compiled().run(state, "member", kN * (kLoopCost + 3)); }
void CompiledStatus(benchmark::State& state) { compiled().run(state, "status", kN * (kLoopCost + 3)); }
void CompiledSend(benchmark::State& state) { compiled().run(state, "send", kN * (kLoopCost + 2)); }

// ---- Versus Lua 5.4 ----

const char* const kVersusSource =
    "?actor VsBench {\n"
    "  int _f0 int _f1 int _f2 int _f3\n"
    "  VsBench _peer\n"
    "  int twice(int a) { return a + a }\n"
    "  void intLoop() { int i for (i = 0, i < 1000, i++) { } }\n"
    "  void floatMulAdd() { int i float x x = 1.0 for (i = 0, i < 1000, i++) x = x * 0.5 + 1.0 }\n"
    "  void scriptCall() { int i for (i = 0, i < 1000, i++) twice(21) }\n"
    "  void fieldGetPut() { int i for (i = 0, i < 1000, i++) _f3 = _f3 + 1 }\n"
    "  void nativeCall() { int i VsBench a a = me for (i = 0, i < 1000, i++) a.getDegradationDist() }\n"
    "  void otherActor() { int i for (i = 0, i < 1000, i++) _peer.twice(21) }\n"
    "  int add(int a, int b) { return a + b }\n"
    "  void countedSum() { int i int s int n n = 1000 for (i = 1, i <= n, i++) s = s + i }\n"
    "  void callTwoArgs() { int i int s for (i = 0, i < 1000, i++) s = add(s, i) }\n"
    "}\n";

#if BRISKO_WITH_LUA
const char* const kVersusLua =
    "local A = {}\n"
    "A.__index = A\n"
    "function A:twice(a) return a + a end\n"
    "function A:intLoop() for i = 0, 999 do end end\n"
    "function A:floatMulAdd() local x = 1.0 for i = 0, 999 do x = x * 0.5 + 1.0 end end\n"
    "function A:scriptCall() for i = 0, 999 do self:twice(21) end end\n"
    "function A:fieldGetPut() for i = 0, 999 do self.f3 = self.f3 + 1 end end\n"
    "function A:nativeCall() local a = self for i = 0, 999 do a:getDegradationDist() end end\n"
    "function A:otherActor() for i = 0, 999 do self.other:twice(21) end end\n"
    "function A:add(a, b) return a + b end\n"
    "function A:countedSum() local s, n = 0, 1000 for i = 1, n do s = s + i end end\n"
    "function A:callTwoArgs() local s = 0 for i = 0, 999 do s = self:add(s, i) end end\n"
    "function newActor(native) return setmetatable({f0 = 0, f1 = 0, f2 = 0, f3 = 0, "
    "getDegradationDist = native}, A) end\n"
    "me = newActor(native)\n"
    "me.other = newActor(native)\n";
#endif

const char* const kWorkloads[] = {"intLoop",    "floatMulAdd", "scriptCall", "fieldGetPut",
                                  "nativeCall", "otherActor",  "countedSum", "callTwoArgs"};

#if BRISKO_WITH_LUA
// The native the Lua side calls: the actor's own getter, as our native member does.
int luaDegradationDist(lua_State* L) {
  const Actor* a = static_cast<const Actor*>(lua_touserdata(L, lua_upvalueindex(1)));
  lua_pushnumber(L, a->getDegradationDist());
  return 1;
}
#endif

struct Versus {
  Versus() {
    script = factoryScript(kVersusSource);
    for (Actor*& a : actors) {
      a = new Actor;
      a->setScript(script);
      scene->attachChild(a, -1);
      a->begin();
      a->launch();
    }
    const int other = script->findField("_peer", 5);
    actors[0]->cells[script->fields[other].firstCell()] = Cell::ofObject(actors[1]);
#if BRISKO_WITH_LUA
    L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushlightuserdata(L, actors[0]);
    lua_pushcclosure(L, luaDegradationDist, 1);
    lua_setglobal(L, "native");
    if (luaL_dostring(L, kVersusLua) != LUA_OK) std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
#endif
  }
  ~Versus() {
#if BRISKO_WITH_LUA
    lua_close(L);
#endif
  }
  Fnct* function(const char* name) const {
    for (Fnct* g : script->functions)
      if (g->name == name) return g;
    return nullptr;
  }
  // The calling thread's processor time in nanoseconds: a run preempted on a
  // busy machine is not charged for the time it waited.
  static double threadNs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e9 + double(t.tv_nsec);
  }
  // One run of the workload each; the nanoseconds they took. Kept out of
  // line, so that callgrind can count each side's machine instructions:
  //   valgrind --tool=callgrind '--toggle-collect=*Versus::run*' ...
  [[gnu::noinline]] double runOurs(Fnct* f) {
    const double t0 = threadNs();
    ShiftInfo2 info;
    benchmark::DoNotOptimize(Fnct::exec(info, f, actors[0], script, false));
    return threadNs() - t0;
  }
#if BRISKO_WITH_LUA
  [[gnu::noinline]] double runLua(const char* name) {
    const double t0 = threadNs();
    lua_getglobal(L, "me");
    lua_getfield(L, -1, name);
    lua_insert(L, -2);
    lua_call(L, 1, 0);
    return threadNs() - t0;
  }
  lua_State* L = nullptr;
#endif

  eRef<eScene> scene = new eScene;
  eRef<Script> script;
  Actor* actors[2] = {};
};

void VersusLua(benchmark::State& state) {
  static Versus versus;
  const char* name = kWorkloads[state.range(0)];
  state.SetLabel(name);
  Fnct* f = versus.function(name);
  double ours = 0, lua = 0;
  for (auto _ : state) {
    const double a = versus.runOurs(f);
#if BRISKO_WITH_LUA
    const double b = versus.runLua(name);
#else
    const double b = 0;
#endif
    ours += a;
    lua += b;
    state.SetIterationTime((a + b) * 1e-9);
  }
  const double runs = double(state.iterations()) * kN;
  state.counters["ours_ns"] = ours / runs;
  state.counters["lua_ns"] = lua / runs;
  state.counters["vs_lua"] = ours > 0 ? lua / ours : 0;
}

// The test disc of the source tree, mounted for the disc workloads.
struct Disc {
  Disc() {
    host::settings().discDir = std::string(BRISKO_SOURCE_DIR) + "/disc";
    DVDInit();
    eFS::setLocalCommonPath("media/");
  }
};

const char* const kDiscScripts[] = {"scripts/door.def", "scripts/counter.def", "scripts/patroller.def",
                                    "scripts/guard.def"};

void CompileDiscScript(benchmark::State& state) {
  static Disc disc;
  const char* name = kDiscScripts[state.range(0)];
  state.SetLabel(name);
  for (auto _ : state) {
    benchmark::DoNotOptimize(factoryScript(name).get());
    state.PauseTiming();
    theFactory.purge();
    Context::freeStaticData();
    state.ResumeTiming();
  }
}

void DoorMemory(benchmark::State& state) {
  static Disc disc;
  constexpr int kActors = 1000;
  eRef<eScene> scene = new eScene;
  double perActor = 0;
  for (auto _ : state) {
    eRef<Actor> first = factoryActor("scripts/door.def");  // compiled and cached outside the count
    std::vector<eRef<Actor>> actors;
    actors.reserve(kActors);
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < kActors; ++i) {
      eRef<Actor> a = factoryActor("scripts/door.def");
      a->begin();
      actors.push_back(a);
    }
    perActor = double(mallinfo2().uordblks - before) / kActors;
    actors.clear();
  }
  theFactory.purge();
  Context::freeStaticData();
  state.counters["bytes/actor"] = perActor;
}

}  // namespace

BENCHMARK(VersusLua)->DenseRange(0, std::size(kWorkloads) - 1)->UseManualTime();
BENCHMARK(CompiledLoop);
BENCHMARK(CompiledFnInvoke);
BENCHMARK(CompiledFields);
BENCHMARK(CompiledNativeFunction);
BENCHMARK(CompiledNativeMemberCall);
BENCHMARK(CompiledStatus);
BENCHMARK(CompiledSend);
BENCHMARK(CompileDiscScript)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(DoorMemory)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(Loop);
BENCHMARK(FnInvoke);
BENCHMARK(Fields);
BENCHMARK(NativeFunction);
BENCHMARK(NativeMemberCall);
BENCHMARK(Status);
BENCHMARK(Send);
BENCHMARK(ActorMemory)->Unit(benchmark::kMillisecond)->Iterations(5);
