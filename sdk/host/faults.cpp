#include "sdk/host/faults.h"

#include <map>
#include <string>
#include <vector>

#include "sdk/host/host.h"

namespace host::faults {
namespace {

struct Rule {
  int first;  // call numbers [first, last] are hit
  int last;
  Fault fault;
};

struct Call {
  int seen = 0;
  std::vector<Rule> rules;
};

std::map<std::string, Call, std::less<>>& table() {
  static std::map<std::string, Call, std::less<>> t;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    host::addResetHook([] { t.clear(); });
  }
  return t;
}

void add(std::string_view name, int nth, int count, Fault fault) {
  if (nth < 1 || count < 1) return;
  auto& t = table();
  auto it = t.find(name);
  if (it == t.end()) it = t.emplace(std::string(name), Call{}).first;
  int first = it->second.seen + nth;
  it->second.rules.push_back({first, first + count - 1, fault});
}

}  // namespace

void failNext(std::string_view call, std::int32_t result, int count) { add(call, 1, count, {result}); }
void failAt(std::string_view call, int nth, std::int32_t result) { add(call, nth, 1, {result}); }
void shortNext(std::string_view call, std::int32_t bytes, int count) { add(call, 1, count, {0, bytes}); }
void shortAt(std::string_view call, int nth, std::int32_t bytes) { add(call, nth, 1, {0, bytes}); }

std::optional<Fault> check(std::string_view name) {
  auto& t = table();
  auto it = t.find(name);
  if (it == t.end()) it = t.emplace(std::string(name), Call{}).first;
  Call& call = it->second;
  int n = ++call.seen;
  std::optional<Fault> hit;
  for (const Rule& r : call.rules)
    if (!hit && r.first <= n && n <= r.last) hit = r.fault;
  std::erase_if(call.rules, [n](const Rule& r) { return r.last <= n; });
  return hit;
}

int calls(std::string_view name) {
  auto& t = table();
  auto it = t.find(name);
  return it == t.end() ? 0 : it->second.seen;
}

void reset() { table().clear(); }

}  // namespace host::faults
