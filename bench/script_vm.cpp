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
// ActorMemory builds 1,000 actors of a script with 8 int fields and 4
// gadgets, begun and launched, and reports the heap bytes each one takes
// ("bytes/actor", the actor object included; the shared script not).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstring>
#include <vector>

#include "engine/scene/eScene.h"
#include "script/compiler/ExtType.h"
#include "script/runtime/Actor.h"
#include "script/runtime/Fnct.h"
#include "script/runtime/NativeMemberFnct.h"
#include "script/runtime/Opcodes.h"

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

int BenchGadget::handler(eObject* self, eMsg* msg) {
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

}  // namespace

BENCHMARK(Loop);
BENCHMARK(FnInvoke);
BENCHMARK(Fields);
BENCHMARK(NativeFunction);
BENCHMARK(NativeMemberCall);
BENCHMARK(Status);
BENCHMARK(Send);
BENCHMARK(ActorMemory)->Unit(benchmark::kMillisecond)->Iterations(5);
