#include "foundation/eFormatted.h"

#include <cstdio>
#include <cstdlib>

// Uses malloc, not the engine's operator new: a fatal error formats its text
// here, also the one about a failed allocation.
eFormatted::eFormatted(const char* format, va_list args) {
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(local_, sizeof local_, format, args);
  if (n < 0) {  // an encoding error: keep what is there
    local_[0] = 0;
    n = 0;
  } else if (n >= static_cast<int>(sizeof local_)) {
    if (char* heap = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1))) {
      std::vsnprintf(heap, static_cast<size_t>(n) + 1, format, again);
      text_ = heap;
    } else {
      n = sizeof local_ - 1;  // out of memory: the text is cut, not lost entirely
    }
  }
  va_end(again);
  length_ = n;
}

eFormatted::~eFormatted() {
  if (text_ != local_) std::free(text_);
}
