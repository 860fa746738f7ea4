// checkLayers: fails when a source file includes a header of a layer above
// its own.
//
//   checkLayers <source root> <layer table>
//
// The files checked are the tracked .h, .hpp, .c and .cpp files of the root
// (`git ls-files`); each `#include "..."` naming a header is one edge. The
// layer table (tools/layers/layers.txt) gives the order:
//
//   order: sdk < foundation < engine < sound      top-level layers, lowest first
//   order: engine/anim < engine/scene < engine    one layer's folders, lowest first
//   allow: engine/scene/eNode.cpp -> foundation/natives/eEnumMsg.h
//
// A path belongs to the longest folder of the table that holds it; a folder
// the table names need not exist, and a folder it does not name ranks with
// its nearest named parent. Edges compare the top-level layer first, then the
// folder inside the layer. A header in a `tests/` folder ranks just above its
// folder, so that library code never includes test code. A file in a `tests/`
// folder may include anything of its own top-level layer and below, and
// testsupport/.
//
// `allow:` lines list the upward edges known today, one edge a line. An
// allowance whose edge is gone or no longer points upward is reported too,
// so that the list only shrinks.
//
// Exit code 0 when every edge points down or sideways, 1 when one does not
// (each is printed as file:line), 2 when the table or the file list cannot be
// read.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

struct Rank {
  int layer = -1;  // index in the top-level order; -1: no layer
  int folder = 0;  // index in the layer's own order
  bool test = false;
  std::string name;  // the table's folder the path belongs to
};

struct Table {
  std::map<std::string, int> layers;   // top-level folder -> rank
  std::map<std::string, int> folders;  // folder -> rank inside its layer
  std::map<std::pair<std::string, std::string>, int> allowed;  // edge -> table line
};

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

std::string topOf(const std::string& path) { return path.substr(0, path.find('/')); }

std::vector<std::string> splitChain(const std::string& s) {
  std::vector<std::string> out;
  std::istringstream in(s);
  std::string part;
  while (std::getline(in, part, '<')) out.push_back(trim(part));
  return out;
}

// Reads the table; prints what is wrong with it and returns false.
bool readTable(const std::string& path, Table& t) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "%s: cannot be read\n", path.c_str());
    return false;
  }
  bool ok = true;
  auto bad = [&](int line, const char* why, const std::string& what) {
    std::fprintf(stderr, "%s:%d: %s: '%s'\n", path.c_str(), line, why, what.c_str());
    ok = false;
  };
  std::vector<std::pair<int, std::vector<std::string>>> inner;  // read after the top order
  std::string raw;
  for (int n = 1; std::getline(in, raw); ++n) {
    std::string line = trim(raw.substr(0, raw.find('#')));
    if (line.empty()) continue;
    if (line.rfind("order:", 0) == 0) {
      std::vector<std::string> chain = splitChain(line.substr(6));
      for (const std::string& f : chain)
        if (f.empty() || f.front() == '/' || f.back() == '/') bad(n, "bad folder name", line);
      if (chain.size() < 2) bad(n, "an order names two folders or more", line);
      else if (chain[0].find('/') == std::string::npos && chain[1].find('/') == std::string::npos) {
        if (!t.layers.empty()) bad(n, "the top-level order is given twice", line);
        for (const std::string& f : chain) {
          if (f.find('/') != std::string::npos) bad(n, "the top-level order names a sub-folder", f);
          if (!t.layers.emplace(f, int(t.layers.size())).second) bad(n, "named twice", f);
        }
      } else {
        inner.push_back({n, chain});
      }
    } else if (line.rfind("allow:", 0) == 0) {
      std::string edge = line.substr(6);
      size_t arrow = edge.find("->");
      if (arrow == std::string::npos) {
        bad(n, "an allowance is 'allow: file -> header'", line);
        continue;
      }
      std::pair<std::string, std::string> e{trim(edge.substr(0, arrow)), trim(edge.substr(arrow + 2))};
      t.allowed.emplace(e, n);
    } else {
      bad(n, "a line is 'order:' or 'allow:'", line);
    }
  }
  if (t.layers.empty()) bad(0, "no top-level order", path);
  for (const auto& [n, chain] : inner) {
    std::string layer = topOf(chain[0]);
    auto l = t.layers.find(layer);
    if (l == t.layers.end()) {
      bad(n, "not a top-level layer", layer);
      continue;
    }
    if (std::find(chain.begin(), chain.end(), layer) == chain.end())
      bad(n, "a layer's order names the layer itself too, for the files right in it", layer);
    for (size_t i = 0; i < chain.size(); ++i) {
      if (topOf(chain[i]) != layer) bad(n, "one order holds the folders of one layer", chain[i]);
      if (!t.folders.emplace(chain[i], int(i)).second) bad(n, "named twice", chain[i]);
    }
  }
  return ok;
}

// The rank of a tracked path: its top-level layer, then the longest folder
// of the table that holds it.
Rank rankOf(const Table& t, const std::string& path) {
  Rank r;
  auto l = t.layers.find(topOf(path));
  if (l == t.layers.end()) return r;
  r.layer = l->second;
  r.name = l->first;
  r.test = path.find("/tests/") != std::string::npos;
  // With the tests folder left out, the path names the folder it tests.
  std::string d = path.substr(0, path.rfind('/')) + "/";
  d.resize(std::min(d.find("/tests/"), d.size() - 1));
  for (;;) {
    if (auto f = t.folders.find(d); f != t.folders.end()) {
      r.folder = f->second;
      r.name = d;
      break;
    }
    size_t slash = d.rfind('/');
    if (slash == std::string::npos) break;
    d.resize(slash);
  }
  return r;
}

bool isHeader(const std::string& name) {
  for (const char* ext : {".h", ".hpp", ".inc"}) {
    std::string e = ext;
    if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0) return true;
  }
  return false;
}

// The header named by an `#include "..."` line, or "" for any other line.
std::string includedBy(const std::string& line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string::npos || line[i] != '#') return "";
  i = line.find_first_not_of(" \t", i + 1);
  if (i == std::string::npos || line.compare(i, 7, "include") != 0) return "";
  i = line.find_first_not_of(" \t", i + 7);
  if (i == std::string::npos || line[i] != '"') return "";
  size_t end = line.find('"', i + 1);
  if (end == std::string::npos) return "";
  return line.substr(i + 1, end - i - 1);
}

std::vector<std::string> trackedFiles(const std::string& root, bool& ok) {
  std::string quoted = "'";
  for (char c : root) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  quoted += "'";
  std::string cmd = "git -C " + quoted + " ls-files -z -- '*.h' '*.hpp' '*.c' '*.cpp'";
  std::vector<std::string> files;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) {
    ok = false;
    return files;
  }
  std::string name;
  for (int c; (c = std::fgetc(p)) != EOF;) {
    if (c == 0) {
      files.push_back(name);
      name.clear();
    } else {
      name += char(c);
    }
  }
  ok = pclose(p) == 0;
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: checkLayers <source root> <layer table>\n");
    return 2;
  }
  std::string root = argv[1];
  Table table;
  if (!readTable(argv[2], table)) return 2;
  bool listed = false;
  std::vector<std::string> files = trackedFiles(root, listed);
  if (!listed) {
    std::fprintf(stderr, "%s: 'git ls-files' failed; the layers are checked in a git checkout\n", root.c_str());
    return 2;
  }
  const int testsupport = table.layers.count("testsupport") ? table.layers.at("testsupport") : -1;

  int upward = 0, edges = 0;  // upward counts files of no layer too
  std::set<std::pair<std::string, std::string>> used;
  for (const std::string& file : files) {
    std::ifstream in(root + "/" + file);
    if (!in) continue;  // deleted in the work tree, not yet in the index
    Rank from = rankOf(table, file);
    if (from.layer < 0) {
      std::printf("%s: belongs to no layer of the table\n", file.c_str());
      ++upward;
      continue;
    }
    std::string line;
    for (int n = 1; std::getline(in, line); ++n) {
      std::string header = includedBy(line);
      if (header.empty() || !isHeader(header)) continue;
      ++edges;
      Rank to = rankOf(table, header);
      const char* why = nullptr;
      if (to.layer < 0) {
        why = "names a header of no layer";
      } else if (from.test) {
        if (to.layer > from.layer && to.layer != testsupport) why = "is above the test's own layer";
      } else if (std::tie(to.layer, to.folder, to.test) > std::tie(from.layer, from.folder, from.test)) {
        why = to.test && to.name == from.name ? "is test code" : "is above the file's own layer";
      }
      if (!why) continue;
      std::pair<std::string, std::string> edge{file, header};
      if (table.allowed.count(edge)) {
        used.insert(edge);
        continue;
      }
      std::printf("%s:%d: includes \"%s\" (%s), which %s (%s)\n", file.c_str(), n, header.c_str(),
                  to.name.empty() ? "?" : to.name.c_str(), why, from.name.c_str());
      ++upward;
    }
  }
  int stale = 0;
  for (const auto& [edge, n] : table.allowed) {
    if (used.count(edge)) continue;
    std::printf("%s:%d: allowance '%s -> %s' is no longer needed: remove it\n", argv[2], n,
                edge.first.c_str(), edge.second.c_str());
    ++stale;
  }
  std::printf("%zu files, %d includes: %d upward, %zu allowed, %d stale allowances\n", files.size(), edges,
              upward, used.size(), stale);
  return upward || stale ? 1 : 0;
}
