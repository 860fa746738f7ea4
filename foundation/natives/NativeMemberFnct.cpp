#include "foundation/natives/NativeMemberFnct.h"

#include <cstring>

constinit eArray<NativeMemberFnct> _NativeMemberFncts;

int NativeMemberFnct::findNumArgs() const {
  int n = 0;
  for (u32 code = (signature & ~kStackMember) / 25; code; code /= 25) ++n;
  return n;
}

int indexOfNativeMemberFnct(const char* name, NativeThunk member, u32 signature) {
  for (int i = 0; i < _NativeMemberFncts.length(); ++i) {
    const NativeMemberFnct& f = _NativeMemberFncts[i];
    if (f.member == member && f.signature == signature && std::strcmp(f.name, name) == 0) return i;
  }
  _NativeMemberFncts.add({member, name, signature});
  return _NativeMemberFncts.length() - 1;
}
