// Fault injection for the SDK stand-in: a table of scheduled failures per named
// call ("NANDWrite", "NANDOpen", "DVDReadAsyncPrio", ...). A library asks the
// table once per call; a scheduled fault makes that call fail with a result
// code or transfer only part of its bytes. host::reset() clears the table.
#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace host::faults {

struct Fault {
  std::int32_t result = 0;        // the result the call reports instead
  std::int32_t shortCount = -1;   // >= 0: transfer this many bytes and report them
  bool isShort() const { return shortCount >= 0; }
};

// The next `count` calls of `call` fail with `result`.
void failNext(std::string_view call, std::int32_t result, int count = 1);
// The nth call of `call` from now (1 = the next one) fails with `result`.
void failAt(std::string_view call, int nth, std::int32_t result);
// The next `count` calls of `call` transfer only `bytes` (a short count).
void shortNext(std::string_view call, std::int32_t bytes, int count = 1);
// The nth call of `call` from now transfers only `bytes`.
void shortAt(std::string_view call, int nth, std::int32_t bytes);

// Counts one call of `call` and returns the fault scheduled for it, if any.
std::optional<Fault> check(std::string_view call);
// How many calls of `call` were counted since the last reset.
int calls(std::string_view call);

void reset();

}  // namespace host::faults
