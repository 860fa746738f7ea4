// The MIDI score reader: load codes, event decoding (running status, meta and
// system-exclusive events, controllers, tempo), the command list and its
// clock, and broken files.
#include <cstring>

#include "minigames/tests/rhythmKit.h"

namespace {

struct MidiTest : rhythmKit::RhythmTest {
  // The decoded events of a track holding these event bytes.
  std::vector<eCommand> decode(const eSmfWriter& w) {
    writeScore("music\\t.mid", w);
    eMidiReader r;
    EXPECT_EQ(r.loadMidi("music\\t.mid"), 0);
    std::vector<eCommand> out;
    eCommand c;
    while (r.getCommand(&c)) out.push_back(c);
    return out;
  }
  // load's code for these file bytes.
  int loadCode(const std::vector<u8>& bytes, eMidi& m) {
    writeFile("music\\t.mid", bytes);
    return m.load("music\\t.mid");
  }
};

std::vector<u8> header(u32 length, u16 format, u16 division) {
  std::vector<u8> b = {'M', 'T', 'h', 'd'};
  eSmfWriter::be(b, length, 4);
  eSmfWriter::be(b, format, 2);
  eSmfWriter::be(b, 1, 2);
  eSmfWriter::be(b, division, 2);
  return b;
}

std::vector<u8> track(u32 length, std::initializer_list<u8> data) {
  std::vector<u8> b = {'M', 'T', 'r', 'k'};
  eSmfWriter::be(b, length, 4);
  b.insert(b.end(), data);
  return b;
}

std::vector<u8> cat(std::vector<u8> a, const std::vector<u8>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(MidiTest, LoadCodes) {
  eMidi m;
  EXPECT_EQ(m.load("music\\missing.mid"), 3);
  EXPECT_EQ(loadCode({}, m), 3) << "an empty file";
  EXPECT_EQ(loadCode(eSmfWriter(96, 1).note(0, 0, 60, 1).bytes(), m), 1) << "format 1";
  EXPECT_EQ(loadCode(header(6, 0, 96), m), 2) << "no track";
  EXPECT_EQ(loadCode(track(0, {}), m), 2) << "no header";
  // A header of fewer than 6 bytes, and a division of 0, are no header.
  std::vector<u8> shortHeader = {'M', 'T', 'h', 'd', 0, 0, 0, 4, 0, 0, 0, 1};
  EXPECT_EQ(loadCode(cat(shortHeader, track(4, {0, 0xFF, 0x2F, 0})), m), 2);
  EXPECT_EQ(loadCode(cat(header(6, 0, 0), track(4, {0, 0xFF, 0x2F, 0})), m), 2);
  // A header chunk longer than 6 bytes is fine; the track follows it.
  std::vector<u8> longHeader = header(8, 0, 120);
  longHeader.insert(longHeader.end(), {0xAB, 0xCD});
  EXPECT_EQ(loadCode(cat(longHeader, track(4, {0, 0xFF, 0x2F, 0})), m), 0);
  EXPECT_EQ(m.getUnits(), 120.0f);
  EXPECT_EQ(m.name, eString("music\\t.mid"));
}

TEST_F(MidiTest, RunningStatusAndItsCancelling) {
  eSmfWriter w;
  w.raw(0, {0x90, 0x3C, 0x64}).raw(0, {0x3E, 0x64});     // running status
  w.raw(5, {0xFF, 0x01, 0x01, 'x'}).raw(0, {0x40, 0x64});  // a meta event cancels it
  w.raw(1, {0x91, 0x41, 0x20}).raw(0, {0xF0, 0x02, 0x01, 0xF7}).raw(0, {0x42, 0x64});  // so does sysex
  const std::vector<eCommand> c = decode(w);
  ASSERT_GE(c.size(), 7u);
  for (int i : {0, 1}) {
    EXPECT_EQ(c[i].kind, 0x90);
    EXPECT_EQ(c[i].channel, 0);
    EXPECT_EQ(c[i].data2, 0x64);
  }
  EXPECT_EQ(c[0].data1, 0x3C);
  EXPECT_EQ(c[1].data1, 0x3E);
  EXPECT_EQ(c[2].kind, 0);
  EXPECT_EQ(c[2].ticks, 5);
  EXPECT_NE(c[3].kind, 0x90) << "no running status after a meta event";
  // The stray 0x40 was no event; its following byte was read as a delta.
  int noteOns = 0;
  for (const eCommand& e : c) noteOns += e.kind == 0x90;
  EXPECT_EQ(noteOns, 3) << "the 0x91 note only, after the first two";
}

TEST_F(MidiTest, EventsAsDecoded) {
  eSmfWriter w(96);
  w.raw(0, {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // tempo 500000
  w.controller(10, 2, 7, 99).controller(0, 2, 10, 33).controller(0, 2, 1, 5).controller(0, 2, 17, 5);
  w.raw(0, {0xC3, 12}).raw(0, {0xD3, 1}).raw(0, {0xE4, 1, 2}).raw(0, {0xA0, 1, 2}).note(0x81, 9, 36, 0);
  const std::vector<eCommand> c = decode(w);
  ASSERT_EQ(c.size(), 11u);
  EXPECT_EQ(c[0].kind, 0x51);
  EXPECT_EQ(c[0].tempo, 500000);
  EXPECT_EQ(c[1].ticks, 10) << "the tempo event consumed exactly its 3 bytes";
  EXPECT_EQ(c[1].kind, 7);
  EXPECT_EQ(c[1].channel, 2);
  EXPECT_EQ(c[1].data1, 99);
  EXPECT_EQ(c[2].kind, 10);
  EXPECT_EQ(c[3].kind, 0xFF);
  EXPECT_EQ(c[4].kind, 0xFF);
  EXPECT_EQ(c[5].kind, 0xC0);
  EXPECT_EQ(c[5].data1, 12);
  EXPECT_EQ(c[6].kind, 0xD0);
  EXPECT_EQ(c[7].kind, 0xE0);
  EXPECT_EQ(c[7].data2, 2);
  EXPECT_EQ(c[8].kind, 0xA0);
  EXPECT_EQ(c[9].kind, 0x90) << "a note-on at velocity 0 stays a note-on";
  EXPECT_EQ(c[9].ticks, 10 + 0x81);
  EXPECT_EQ(c[10].kind, 0) << "end of track";

  // load keeps everything but the dropped controllers.
  eMidi m;
  ASSERT_EQ(m.load("music\\t.mid"), 0);
  EXPECT_EQ(m.commands.length(), 9);
  for (const eCommand& e : m.commands) EXPECT_NE(e.kind, 0xFF);
}

TEST_F(MidiTest, ShortOrZeroTempoChangesNothing) {
  eSmfWriter w;
  w.raw(0, {0xFF, 0x51, 0x02, 0x07, 0xA1}).raw(0, {0xFF, 0x51, 0x03, 0, 0, 0}).note(3, 0, 60, 1);
  const std::vector<eCommand> c = decode(w);
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0].kind, 0);
  EXPECT_EQ(c[1].kind, 0);
  EXPECT_EQ(c[2].ticks, 3);
}

TEST_F(MidiTest, EmptyScoreHasNoCommands) {
  writeScore("music\\empty.mid", eSmfWriter().note(0, 0, 60, 1).note(0, 0, 61, 1).note(0, 0, 62, 1));
  eMidi m;
  EXPECT_EQ(m.load("music\\empty.mid"), 0);
  EXPECT_TRUE(m.commands.isEmpty());
  EXPECT_EQ(m.getCommand(), nullptr);
  EXPECT_EQ(m.fileData, nullptr) << "the image is freed";
}

TEST_F(MidiTest, CommandsAsTheClockReachesThem) {
  // Five commands: four notes at 0, 10, 20, 30 and the end of track at 30.
  writeScore("music\\t.mid", eSmfWriter().note(0, 0, 60, 1).note(10, 0, 61, 1).note(10, 0, 62, 1).note(10, 0, 63, 1));
  eMidi m;
  ASSERT_EQ(m.load("music\\t.mid"), 0);
  ASSERT_EQ(m.commands.length(), 5);
  m.restart();
  std::vector<int> keys;
  auto drain = [&] {
    while (eCommand* c = m.getCommand()) keys.push_back(c->data1);
  };
  drain();
  EXPECT_EQ(keys, std::vector<int>({60}));
  m.update(9.5f);
  drain();
  EXPECT_EQ(keys.size(), 1u);
  m.update(0.5f);
  drain();
  EXPECT_EQ(keys, std::vector<int>({60, 61}));
  m.update(1000.0f);
  drain();
  EXPECT_EQ(keys, std::vector<int>({60, 61, 62})) << "the last two are never handed out";
  m.restart();
  EXPECT_EQ(m.getCommand()->data1, 60);

  // Two commands: none handed out.
  writeScore("music\\two.mid", eSmfWriter().note(0, 0, 60, 1));
  ASSERT_EQ(m.load("music\\two.mid"), 0);
  EXPECT_EQ(m.commands.length(), 2);
  m.update(100.0f);
  EXPECT_EQ(m.getCommand(), nullptr);
}

// Broken files end cleanly (the sanitizers watch the reads).
TEST_F(MidiTest, CorruptFiles) {
  const std::vector<u8> good = eSmfWriter().note(0, 0, 60, 1).note(4, 0, 62, 1).bytes();
  struct Case {
    const char* what;
    std::vector<u8> bytes;
    int code;
    int commands;  // after a successful load
  };
  std::vector<u8> cut = good;
  cut.resize(cut.size() - 5);  // the second note's last byte and the end of track gone
  std::vector<u8> hugeChunk = cat({'J', 'U', 'N', 'K', 0xFF, 0xFF, 0xFF, 0xF8}, good);
  std::vector<u8> hugeTrack = cat(header(6, 0, 96), track(0xFFFFFFF8u, {0, 0x90, 60, 1, 0, 0x90}));
  std::vector<u8> endlessVlq = cat(header(6, 0, 96), track(8, {0x81, 0x81, 0x81, 0x81, 0x81, 0x90, 60, 1}));
  std::vector<u8> longSysex = cat(header(6, 0, 96), track(9, {0, 0x90, 60, 1, 0, 0xF0, 0x8F, 0x7F, 1}));
  std::vector<u8> longMeta = cat(header(6, 0, 96), track(9, {0, 0x90, 60, 1, 0, 0xFF, 0x05, 0x20, 1}));
  std::vector<u8> headerPastEnd = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0};
  std::vector<u8> chunkHeaderCut = cat(header(6, 0, 96), {'M', 'T', 'r'});
  const Case cases[] = {
      {"track cut inside an event", cut, 0, 1},
      {"chunk length 0xFFFFFFF8 before the header", hugeChunk, 2, 0},
      {"track length past the image", hugeTrack, 0, 1},
      {"a delta time of five bytes", endlessVlq, 0, 0},
      {"a sysex length past the track", longSysex, 0, 1},
      {"a meta length past the track", longMeta, 0, 1},
      {"a header past the image", headerPastEnd, 2, 0},
      {"a chunk header cut short", chunkHeaderCut, 2, 0},
  };
  for (const Case& c : cases) {
    eMidi m;
    EXPECT_EQ(loadCode(c.bytes, m), c.code) << c.what;
    if (c.code == 0) {
      EXPECT_EQ(m.commands.length(), c.commands) << c.what;
    }
  }
}

}  // namespace
