// Command-line option tables: each class that claims options lists them once
// (name, whole or prefix, one line of help); its option parser looks the text
// up here before it acts, and "--help" prints every table.
//
//   constexpr host::Option kOptions[] = {{"-nomusic", false, "no music"}, {"-fdt=", true, "fixed frame time"}};
//   constexpr host::OptionTable kTable{"eMusicManager", kOptions};
//   if (!kTable.find(text)) return false;   // not ours
#pragma once
#include <cstddef>
#include <ostream>
#include <string_view>

namespace host {

struct Option {
  const char* name;
  bool prefix;       // the name starts the option ("-start=" + a start point's name)
  const char* help;  // one line

  bool matches(std::string_view text) const {
    return prefix ? text.starts_with(name) : text == name;
  }
};

struct OptionTable {
  const char* owner;
  const Option* options;
  std::size_t count;

  template <std::size_t N>
  constexpr OptionTable(const char* owner, const Option (&list)[N]) : owner(owner), options(list), count(N) {}

  const Option* begin() const { return options; }
  const Option* end() const { return options + count; }
  // The first entry the text matches; null when the text is not this table's.
  const Option* find(std::string_view text) const {
    for (const Option& o : *this)
      if (o.matches(text)) return &o;
    return nullptr;
  }
};

// The table under its owner's name, one option a line.
void printOptionTable(std::ostream& out, const OptionTable& table);

// The host's own options ("--disc=", "--headless", ...).
const OptionTable& hostOptions();

}  // namespace host
