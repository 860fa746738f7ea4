// libFuzzer's entry for a fuzz_<name> program: the one target linked in.
#include <cstdint>

#include "fuzz/harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (fuzz::targets().size() != 1) fuzz::checkFailed("one target per program", __FILE__, __LINE__);
  fuzz::runOne(*fuzz::targets().front(), fuzz::Input(data, size));
  return 0;
}
