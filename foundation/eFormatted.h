// printf-style formatting without a length limit: the text goes into a buffer
// on the stack when it fits, otherwise into a heap block of exactly its size.
#pragma once
#include <cstdarg>

class eFormatted {
 public:
  eFormatted(const char* format, va_list args);
  ~eFormatted();
  eFormatted(const eFormatted&) = delete;
  eFormatted& operator=(const eFormatted&) = delete;

  const char* text() const { return text_; }
  int length() const { return length_; }

 private:
  char local_[1024];
  char* text_ = local_;
  int length_ = 0;
};
