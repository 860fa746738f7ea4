#include "engine/render/ngl.h"

#include <iostream>

void OSMem1Free(void* p);

int _DLTotalCount = 0;
int _DLTotalSize1 = 0;
int _DLTotalSize2 = 0;

void endc_deleteTriSet(eDList* handle) {
  if (!handle) return;
  if (handle->data) OSMem1Free(handle->data);
  delete handle;
}

void endc_info() {
  std::cout << "endc_info: _DLTotalCount = " << _DLTotalCount << ", _DLTotalSize1 = " << _DLTotalSize1
            << ", _DLTotalSize2 = " << _DLTotalSize2 << std::endl;
}
