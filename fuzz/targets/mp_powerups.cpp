// A hero's multiplayer items as a network peer sends them: the first byte
// picks the record (even: the counts' public net data, odd: the one-byte
// history record), the rest is the record, applied to a manager holding
// some items. A refused record changes nothing; applied counts are the
// received ones, whatever their order.
#include <cstring>
#include <memory>
#include <sstream>

#include "fuzz/harness.h"
#include "game/multiplayer/ePowerUpManagerMP.h"

namespace {

eRef<ePowerUpManagerMP>& manager() {
  static eRef<ePowerUpManagerMP> m = new ePowerUpManagerMP;
  return m;
}

void one(fuzz::Input in) {
  if (in.empty()) return;
  ePowerUpManagerMP* m = manager();
  std::memset(m->counts, 0, sizeof m->counts);
  m->counts[9] = 3;
  m->currentItem = 9;
  m->canChangeWeapon = true;
  const u8* data = in.data() + 1;
  const int length = static_cast<int>(in.size() - 1);
  if (in[0] % 2 == 0) {
    u8 before[ePowerUpManagerMP::kKinds];
    std::memcpy(before, m->counts, sizeof before);
    m->updateNetData(m->counts, data, length);
    const bool whole = length == ePowerUpManagerMP::kKinds;
    FUZZ_CHECK(std::memcmp(m->counts, whole ? data : before, sizeof before) == 0);
    FUZZ_CHECK(ePowerUpManagerMP::validKind(m->currentItem));
    m->updateNetData(m->reserved, data, length);
    FUZZ_CHECK(std::memcmp(m->reserved, "\0\0\0\0", 4) == 0);
  } else {
    const bool accepted = m->unpackBytes(data, length);
    FUZZ_CHECK(accepted == (length == 1 && data[0] <= 1));
    FUZZ_CHECK(m->canChangeWeapon == (accepted ? data[0] == 1 : true));
    std::ostringstream text;
    m->dumpBytes(text, data, length);
    u8 out[eReplicationClient::kMaxRecord];
    FUZZ_CHECK(m->packBytes(out) == 1);
  }
}

void seeds(fuzz::Seeds& out) {
  fuzz::Bytes counts(1 + ePowerUpManagerMP::kKinds, 0);
  counts[1 + 9] = 255;
  counts[1 + 10] = 2;
  out.seed("counts", counts);
  out.seed("history", fuzz::Bytes{1, 1});
  out.seed("short-counts", fuzz::Bytes{0, 1, 2, 3});
}

}  // namespace

FUZZ_TARGET("mp_powerups", seeds, one)
