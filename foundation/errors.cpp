#include "foundation/errors.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>

#include "foundation/console.h"
#include "foundation/eFormatted.h"

const char* errorf_File = "";
int errorf_Line = 0;

namespace {

void noPanicScreen(const char*) {}

PanicScreen panicScreen = noPanicScreen;
FatalHook fatalHook = nullptr;
bool throwExceptionMode = false;
char logName[128];

}  // namespace

ErrorPrinter errorf_FileLine(const char* file, int line) {
  const char* slash = std::strrchr(file, '/');
  errorf_File = slash ? slash + 1 : file;
  errorf_Line = line;
  return errorfInnerf;
}

void errorfInnerf(const char* format, ...) {
  const int systemError = errno;  // before formatting can touch it
  va_list args;
  va_start(args, format);
  eFormatted text(format, args);
  va_end(args);

  std::printf("\nError:%c", std::strchr(text.text(), '\n') ? '\n' : ' ');
  std::fflush(stdout);
  debugConsole(text.text());
  std::puts("");
  if (systemError != 0) std::printf("because: [%i] %s\n", systemError, std::strerror(systemError));
  std::fflush(stdout);
  eLogf_Exit();
  panic(text.text());
  if (fatalHook) fatalHook(text.text());
  std::exit(1);
}

void warningf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  eFormatted text(format, args);
  va_end(args);
  static std::ios_base::Init streams;  // a warning may come from a static initialiser
  std::cout << ered << text.text() << eendl;
}

void setPanicScreen(PanicScreen screen) { panicScreen = screen ? screen : noPanicScreen; }

void panic(const char* text) { panicScreen(text); }

void setErrorfThrowExceptionMode(bool on) { throwExceptionMode = on; }

void setFatalHook(FatalHook hook) { fatalHook = hook; }

void eLogf_setLogName(const char* name) {
  std::strncpy(logName, name, sizeof logName - 1);
  logName[sizeof logName - 1] = 0;
}

void eLogf_Init(char*, bool) {
  if (!logName[0]) eLogf_setLogName("log.txt");
}

void eLogf_Exit() {}
void eLogf_Sync() {}

void setMemLeakChkPtr(void*) {}
void enableMemoryLeakCheck() {}

// ---- Global allocation ---------------------------------------------------
// Every form of new and delete goes through malloc and free, so that blocks
// from any form may be freed by any other, as the C library allows.

namespace {

void* allocate(std::size_t size) {
  void* p = std::malloc(size);
  if (!p && size != 0) errorf("Failed to allocate %zu bytes\n", size);
  return p;
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
  const std::size_t a = static_cast<std::size_t>(align);
  void* p = std::aligned_alloc(a, (size + a - 1) / a * a);
  if (!p && size != 0) errorf("Failed to allocate %zu bytes\n", size);
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return allocateAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
