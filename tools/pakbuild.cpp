// pakbuild: builds a level stream from host files.
//
//   pakbuild <out.PAK> <stream name> [<name>=]<host file> ... [-lang=<code> ...]
//
// Files are stored in the order given, each under its name (the host path
// when no name is given), which is the name the program asks for. "-lang="
// starts the part of a language; files before the first one are common.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/ePakWriter.h"
#include "main/links.h"

int main(int argc, char** argv) {
  installLinks();
  if (argc < 3) {
    std::fprintf(stderr, "usage: pakbuild <out.PAK> <stream name> [<name>=]<host file> ... [-lang=<code> ...]\n");
    return 2;
  }
  ePakWriter pak(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("-lang=", 0) == 0) {
      pak.beginLang(arg.c_str() + 6);
      continue;
    }
    const std::size_t eq = arg.find('=');
    const std::string name = eq == std::string::npos ? arg : arg.substr(0, eq);
    const std::string path = eq == std::string::npos ? arg : arg.substr(eq + 1);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "pakbuild: cannot read '%s'\n", path.c_str());
      return 1;
    }
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    pak.add(name.c_str(), data);
  }
  if (!pak.save(argv[1])) {
    std::fprintf(stderr, "pakbuild: cannot write '%s'\n", argv[1]);
    return 1;
  }
  return 0;
}
