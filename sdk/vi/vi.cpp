#include "sdk/vi/vi.h"

#include "sdk/host/host.h"

namespace {

// What VIFlush commits and the retrace then shows.
struct Output {
  void* xfb = nullptr;
  bool black = true;  // the screen is black until told otherwise
};

struct VI {
  Output pending;    // set since the last VIFlush
  Output committed;  // shown from the next retrace
  Output shown;
  u32 retraceCount = 0;
};

VI gVI;
[[maybe_unused]] const int kResetHook = host::addResetHook([] { gVI = VI{}; });

}  // namespace

void VIInit() {}
void VIConfigure(const GXRenderModeObj*) {}
u32 VIGetTvFormat() { return static_cast<u32>(host::settings().tvFormat); }

void VISetNextFrameBuffer(void* xfb) { gVI.pending.xfb = xfb; }
void VISetBlack(BOOL black) { gVI.pending.black = black != FALSE; }
void VIFlush() { gVI.committed = gVI.pending; }

void VIWaitForRetrace() {
  const std::uint64_t field = host::ticksPerField();
  host::advance(field);
  host::sleepUntil((host::now() / field + 1) * field);
  gVI.shown = gVI.committed;
  ++gVI.retraceCount;
  host::pump();
  host::present(gVI.shown.xfb, gVI.shown.black);
}

u32 VIGetRetraceCount() { return gVI.retraceCount; }
u32 VIGetNextField() { return gVI.retraceCount & 1 ? VI_FIELD_BELOW : VI_FIELD_ABOVE; }
void* VIGetCurrentFrameBuffer() { return gVI.shown.xfb; }
