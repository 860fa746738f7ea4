#include "foundation/parseConfigFile.h"

#include <cctype>
#include <cstring>
#include <iostream>

#include "foundation/console.h"
#include "foundation/eFS.h"
#include "foundation/errors.h"

namespace {

constexpr int OPTS_SIZE = 1024;
constexpr int MAX_PTRS = 64;
// Deeper nesting than this can only be a file that includes itself.
constexpr int MAX_NESTING = 32;

char opts[OPTS_SIZE];  // copies of the option texts read from files
char* top = opts;
char* ptrs[MAX_PTRS];  // the argument vector
int nesting = 0;

// "-cpX" and "-rcpX" put the drive letter X in front of this; both share it
// and the letter stays.
char driveTemplate[] = "p:/game/";
char fluffy[] = "-fluffy";

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool startsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

struct PathOption {
  const char* name;  // "-cp"
  void (*set)(eString path);
  const char* line;  // console text in front of the path
};
const PathOption pathOptions[] = {
    {"-cp", eFS::setLocalCommonPath, " local common path is: '"},
    {"-rcp", eFS::setRemoteCommonPath, " remote common path is: '"},
};

// "-cp=" + path, or "-cp" + one drive letter; false for any other text.
bool processPathOption(const PathOption& o, const char* text) {
  const size_t len = std::strlen(o.name);
  if (!startsWith(text, o.name)) return false;
  const char* path;
  if (text[len] == '=') {
    path = text + len + 1;
  } else if (text[len] != 0 && text[len + 1] == 0) {
    driveTemplate[0] = text[len];
    path = driveTemplate;
  } else {
    return false;
  }
  std::cout << o.line << path << "' " << eendl;
  o.set(path);  // a media path that leaves the disc is refused there, with a warning
  return true;
}

}  // namespace

void processSingleOption(int& n, char* text, bool copy) {
  for (const PathOption& o : pathOptions)
    if (processPathOption(o, text)) return;
  if (text[0] == '@') {
    parseResponseFile(n, text + 1);
    return;
  }
  if (startsWith(text, "-l=")) {
    eLogf_setLogName(text + 3);
    std::cout << "use log '" << text + 3 << "' " << eendl;
    return;
  }
  if (copy) {
    const size_t size = std::strlen(text) + 1;
    if (static_cast<size_t>(top - opts) + size >= OPTS_SIZE)
      errorf("%s: buffer overrun (\"opts\"). incease OPTS_SIZE(%i)", "parseConfigFile", OPTS_SIZE);
    std::memcpy(top, text, size);
    text = top;
    top += size;
  }
  if (n == MAX_PTRS) errorf("%s: buffer overrun (\"ptrs\"). incease MAX_PTRS(%i)", "parseConfigFile", MAX_PTRS);
  ptrs[n++] = text;
}

void parseResponseText(int& n, char* text, const char* file) {
  int line = 1;
  char* p = text;
  while (*p) {
    if (isSpace(*p)) {
      if (*p++ == '\n') ++line;
    } else if (p[0] == '/' && p[1] == '/') {
      while (*p && *p != '\n') ++p;
    } else if (p[0] == '/' && p[1] == '*') {
      for (p += 2; !(p[0] == '*' && p[1] == '/'); ++p) {
        if (!*p) errorf("%s(%i): open comment '/*'.", file, line);
        if (*p == '\n') ++line;
      }
      p += 2;
    } else if (startsWith(p, "#include")) {
      char* name = p + 8;
      for (; isSpace(*name); ++name)
        if (*name == '\n') ++line;
      char* close = *name == '"' ? std::strchr(name + 1, '"') : nullptr;
      if (!close) errorf("Bad #include \"xxx\" format: ('%s').", p);
      *close = 0;
      parseResponseFile(n, name + 1);
      p = close + 1;
    } else {
      char* option = p;
      while (*p && !isSpace(*p)) ++p;
      if (*p) {
        if (*p == '\n') ++line;
        *p++ = 0;
      }
      processSingleOption(n, option, true);
    }
  }
}

void parseResponseFile(int& n, const char* file) {
  if (nesting == MAX_NESTING) errorf("'%s': response files nested deeper than %i (one includes itself?).", file, MAX_NESTING);
  u32 size;
  char* text = static_cast<char*>(eFS::loadFile(file, size, 1));
  ++nesting;
  parseResponseText(n, text, file);
  --nesting;
  eFS::freeBuffer(text);
}

void parseConfigFile(int* argc, char*** argv, const char* file) {
  char** args = *argv;
  bool readFile = true;
  for (int i = 1; i < *argc; ++i) {
    if (std::strcmp(args[i], "-loadtest") == 0) {
      eFS::beginLoadTest();
    } else if (std::strcmp(args[i], "-nopcf") == 0) {
      readFile = false;
      args[i] = fluffy;
    }
  }
  int n = 0;
  if (*argc > 0) ptrs[n++] = args[0];
  top = opts;
  nesting = 0;
  if (readFile) parseResponseFile(n, file ? file : "plovik2.ini");
  for (int i = 1; i < *argc; ++i) processSingleOption(n, args[i], false);
  *argc = n;
  *argv = ptrs;
}

void eatSomeWindowsSpecificOptions(int argc, char** argv) {
  static const char* const desktopOnly[] = {"-maxfps=", "-w=", "-h=",   "-x=",   "-y=",   "-z=",   "-center=",
                                            "-win=",    "-fs=", "-rate=", "-wfs=", "-bpp=", "-scp", "-nopb"};
  for (int i = 1; i < argc; ++i)
    for (const char* prefix : desktopOnly)
      if (startsWith(argv[i], prefix)) argv[i] = fluffy;
}
