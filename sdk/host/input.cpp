#include "sdk/host/input.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <string_view>

#include "sdk/host/host.h"
#include "sdk/wpad/wpad.h"

namespace host::input {
namespace {

using Remotes = std::array<RemoteState, kChannels>;

// Before any input: a remote at rest on channel 0, nothing on the others.
const Remotes& startStates() {
  static const Remotes start = [] {
    Remotes r;
    r[0].connected = true;
    return r;
  }();
  return start;
}

struct Keyframe {
  std::uint32_t frame;
  RemoteState state;
};

struct Channel {
  RemoteState live;
  std::vector<Keyframe> script;  // by frame; before the first, the start state
  bool off = false;              // switched off by powerOff
  bool seenConnected = false;    // the source as last observed, to wake on
  std::uint32_t seenButtons = 0;
  Outputs out;
};

struct State {
  std::array<Channel, kChannels> chans;
  std::string scriptPath;  // the script that drives the remotes; empty: none
  std::vector<MotorEvent> motorLog;
  State() {
    for (int c = 0; c < kChannels; ++c) chans[c].live = startStates()[c];
  }
};

State& state() {
  static State s;
  return s;
}

// ---- Script parsing ----------------------------------------------------

struct ButtonName {
  std::string_view name;
  std::uint32_t bit;
};
constexpr ButtonName kButtons[] = {
    {"a", WPAD_BUTTON_A},         {"b", WPAD_BUTTON_B},       {"1", WPAD_BUTTON_1},
    {"2", WPAD_BUTTON_2},         {"plus", WPAD_BUTTON_PLUS}, {"minus", WPAD_BUTTON_MINUS},
    {"home", WPAD_BUTTON_HOME},   {"up", WPAD_BUTTON_UP},     {"down", WPAD_BUTTON_DOWN},
    {"left", WPAD_BUTTON_LEFT},   {"right", WPAD_BUTTON_RIGHT}, {"c", WPAD_BUTTON_C},
    {"z", WPAD_BUTTON_Z},
};

// The words of one line, lower-cased, comment stripped.
class Words {
 public:
  explicit Words(std::string_view line) : text_(line.substr(0, line.find('#'))) {
    for (char& ch : text_) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string_view rest = text_;
    while (true) {
      auto isSpace = [](char ch) { return std::isspace(static_cast<unsigned char>(ch)) != 0; };
      auto begin = std::find_if_not(rest.begin(), rest.end(), isSpace);
      if (begin == rest.end()) break;
      auto end = std::find_if(begin, rest.end(), isSpace);
      words_.emplace_back(begin, end);
      rest = std::string_view(end, rest.end());
    }
  }
  bool done() const { return at_ == words_.size(); }
  std::string_view peek() const { return done() ? std::string_view() : words_[at_]; }
  std::string_view next() { return done() ? std::string_view() : words_[at_++]; }

 private:
  std::string text_;
  std::vector<std::string_view> words_;
  std::size_t at_ = 0;
};

template <typename T>
bool toNumber(std::string_view w, T& out) {
  if (w.empty()) return false;
  auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), out);
  if (ec != std::errc() || end != w.data() + w.size()) return false;
  if constexpr (std::is_floating_point_v<T>) return std::isfinite(out);
  return true;
}

class ScriptParser {
 public:
  ScriptParser(std::string name, std::array<Channel, kChannels>& chans)
      : name_(std::move(name)), chans_(chans), running_(startStates()) {}

  void line(std::string_view text, int lineNo) {
    std::string problem = apply(text);
    if (!problem.empty())
      std::fprintf(stderr, "%s:%d: %s; line skipped\n", name_.c_str(), lineNo, problem.c_str());
  }

 private:
  // Parses a whole line into a copy of the running states and keeps it only
  // when every word was understood. Returns the problem, or "" when kept.
  std::string apply(std::string_view text) {
    Words w(text);
    if (w.done()) return {};
    std::uint32_t at = frame_;
    if (w.peek() == "frame") {
      w.next();
      std::string_view n = w.next();
      bool relative = !n.empty() && n.front() == '+';
      std::uint32_t v;
      if (!toNumber(relative ? n.substr(1) : n, v)) return "'frame' needs a frame number or +count";
      if (relative) {
        if (v > UINT32_MAX - frame_) return "frame number too large";
        at = frame_ + v;
      } else if (v < frame_) {
        return "frame " + std::to_string(v) + " comes before frame " + std::to_string(frame_);
      } else {
        at = v;
      }
    }
    Remotes next = running_;
    std::array<bool, kChannels> touched{};
    int chan = 0;
    while (!w.done()) {
      std::string_view word = w.next();
      if (word == "chan") {
        if (!toNumber(w.next(), chan) || chan < 0 || chan >= kChannels) return "'chan' needs a channel from 0 to 3";
        continue;
      }
      RemoteState& r = next[chan];
      touched[chan] = true;
      if (word == "connect") {
        r.connected = true;
        r.nunchuk = false;
        std::string_view kind = w.peek();
        if (kind == "nunchuk" || kind == "remote") r.nunchuk = w.next() == "nunchuk";
      } else if (word == "disconnect") {
        r.connected = false;
      } else if (word == "buttons" || word == "press" || word == "release") {
        std::uint32_t bits;
        std::string problem = buttons(w.next(), bits);
        if (!problem.empty()) return problem;
        if (word == "buttons") r.buttons = bits;
        else if (word == "press") r.buttons |= bits;
        else r.buttons &= ~bits;
      } else if (word == "stick") {
        if (!numbers(w, {&r.stick.x, &r.stick.y}) || std::fabs(r.stick.x) > 1 || std::fabs(r.stick.y) > 1)
          return "'stick' needs two numbers from -1 to 1";
      } else if (word == "pointer") {
        if (w.peek() == "off") {
          w.next();
          r.pointerValid = false;
        } else if (numbers(w, {&r.pointer.x, &r.pointer.y})) {
          r.pointerValid = true;
        } else {
          return "'pointer' needs two numbers or 'off'";
        }
      } else if (word == "accel" || word == "naccel") {
        Vec3& v = word == "accel" ? r.accel : r.nunchukAccel;
        if (!numbers(w, {&v.x, &v.y, &v.z}))
          return "'" + std::string(word) + "' needs three numbers";
      } else if (word == "probe") {
        if (!toNumber(w.next(), r.probe) || r.probe > 0 || r.probe < -128 || r.probe == WPAD_ERR_NO_CONTROLLER)
          return "'probe' needs 0 or an error code from -2 to -128 (use 'disconnect' for -1)";
      } else {
        return "unknown word '" + std::string(word) + "'";
      }
    }
    frame_ = at;
    for (int c = 0; c < kChannels; ++c) {
      if (!touched[c]) continue;
      running_[c] = next[c];
      auto& keys = chans_[c].script;
      if (!keys.empty() && keys.back().frame == at) keys.back().state = next[c];
      else keys.push_back({at, next[c]});
    }
    return {};
  }

  static std::string buttons(std::string_view list, std::uint32_t& bits) {
    bits = 0;
    if (list == "none") return {};
    if (list.empty()) return "a button list needs names joined by '+', or 'none'";
    while (!list.empty()) {
      std::size_t plus = list.find('+');
      std::string_view name = list.substr(0, plus);
      auto it = std::find_if(std::begin(kButtons), std::end(kButtons),
                             [&](const ButtonName& b) { return b.name == name; });
      if (it == std::end(kButtons)) return "unknown button '" + std::string(name) + "'";
      bits |= it->bit;
      list = plus == std::string_view::npos ? std::string_view() : list.substr(plus + 1);
      if (plus != std::string_view::npos && list.empty()) return "a button list may not end in '+'";
    }
    return {};
  }

  static bool numbers(Words& w, std::initializer_list<float*> into) {
    for (float* v : into)
      if (!toNumber(w.next(), *v)) return false;
    return true;
  }

  std::string name_;
  std::array<Channel, kChannels>& chans_;
  Remotes running_;
  std::uint32_t frame_ = 0;
};

void loadScript(State& s, const std::string& path) {
  s.scriptPath = path;
  for (Channel& c : s.chans) c.script.clear();
  if (path.empty()) return;
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "%s: cannot open the input script; the remotes stay at rest\n", path.c_str());
    return;
  }
  ScriptParser parser(path, s.chans);
  std::string text;
  for (int lineNo = 1; std::getline(in, text); ++lineNo) parser.line(text, lineNo);
}

const RemoteState& source(State& s, int chan) {
  const Channel& c = s.chans[chan];
  if (s.scriptPath.empty()) return c.live;
  std::uint32_t f = frame();
  auto it = std::upper_bound(c.script.begin(), c.script.end(), f,
                             [](std::uint32_t v, const Keyframe& k) { return v < k.frame; });
  return it == c.script.begin() ? startStates()[chan] : std::prev(it)->state;
}

}  // namespace

std::uint32_t frame() { return static_cast<std::uint32_t>(now() / ticksPerField()); }

RemoteState& live(int chan) { return state().chans[chan].live; }

const RemoteState* remote(int chan) {
  State& s = state();
  if (settings().inputScript != s.scriptPath) loadScript(s, settings().inputScript);
  const RemoteState& src = source(s, chan);
  Channel& c = s.chans[chan];
  if (c.off && ((src.connected && !c.seenConnected) || (src.buttons & ~c.seenButtons))) c.off = false;
  c.seenConnected = src.connected;
  c.seenButtons = src.buttons;
  bool there = src.connected && !c.off;
  if (!there) c.out = Outputs{};  // a remote that is gone neither rumbles nor plays
  return there ? &src : nullptr;
}

void powerOff(int chan) {
  remote(chan);  // observe the source, so that only a later press wakes it
  Channel& c = state().chans[chan];
  c.off = true;
  c.out = Outputs{};
}

const Outputs& outputs(int chan) {
  remote(chan);
  return state().chans[chan].out;
}

void setRumble(int chan, bool on) {
  State& s = state();
  s.chans[chan].out.rumble = on;
  s.motorLog.push_back({frame(), chan, on});
}

void setSpeaker(int chan, bool on) { state().chans[chan].out.speakerOn = on; }

const std::vector<MotorEvent>& motorLog() { return state().motorLog; }

void reset() { state() = State{}; }

}  // namespace host::input
