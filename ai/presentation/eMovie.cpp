#include "ai/presentation/eMovie.h"

#include <cstdio>
#include <iostream>

#include "foundation/console.h"
#include "foundation/eFS.h"
#include "foundation/eLang.h"
#include "foundation/eMsg.h"
#include "foundation/eTextFileReader.h"
#include "foundation/errors.h"
#include "foundation/natives/eEnumMsg.h"
#include "game/progress/eLevelList.h"
#include "sound/eMusicManager.h"
#include "ui/menu/eMenu.h"

E_REGISTER(eMovie, Gadget, 0x3d3b21e9);

eArray<eString> eMovie::_movieList;
eArray<eRef<eMovieText>> eMovie::_movieTexts;

namespace {

eMovieLink& linkSlot() {
  static eMovieLink link;
  return link;
}

// The menu button's wait-for-release latch: off before a film, on after it.
void setMenuLatch(bool on) {
  if (theMenu) theMenu->menuBlocked = on;
}

// Music and sounds off, the film, then the music back with its song.
void playSilenced(const char* name, eMovieText* text) {
  setMenuLatch(false);
  theMusicManager.mute();
  movieLink().playback(name, false, false, text);
  theMusicManager.turnOn(0);
  theMusicManager.playLast();
  setMenuLatch(true);
}

// Whether the disc holds the file with something in it (the reader refuses
// an empty file; an empty list is allowed).
bool hasText(const eString& file) {
  if (!eFS::exists(*file)) return false;
  const int h = eFS::openFile(*file);
  const u32 size = eFS::fileSize(h);
  eFS::closeFile(h);
  return size > 0;
}

}  // namespace

const eMovieLink& movieLink() { return linkSlot(); }
void setMovieLink(const eMovieLink& link) { linkSlot() = link; }

void eMovieText::reset() {
  currentTag = -1;
  line1 = line2 = line3 = eStringW();
}

eRef<eMovieText> eMovie::readSubtitles(eTextFileReader& reader, const eString& file) {
  eRef<eMovieText> text = new eMovieText;
  char line[kLineSize];
  char tag[kLineSize];  // the whole line fits: the text is read bounded
  while (reader.getLine(line, kLineSize)) {
    int seconds = 0, frames = 0;
    if (std::sscanf(line, "%d:%d %1023s", &seconds, &frames, tag) < 3) reader.error("parse error <%s>.", line);
    const eString name(tag);
    if (stricmp(tag, "-1") != 0 && !theLang.hasTag(name)) reader.error("tag not found <%s>.", tag);
    eRef<eMovieTag> t = new eMovieTag(name, seconds * 30 + frames);
    const int n = text->tags.length();
    if (n > 0 && text->tags[n - 1]->time >= t->time)
      errorf(" Times of tags in movie %s are not sorted correctly !", *file);
    text->tags.add(t);
  }
  return text;
}

void eMovie::loadMovieNames() {
  // A disc without films has no list: no movie plays by number.
  const eString list(kMovieList);
  if (!eFS::exists(*list)) {
    std::cout << "eMovie: no " << kMovieList << eendl;
  } else if (hasText(list)) {
    appendListFromFile(_movieList, list);
  }
  for (int i = 0; i < _movieList.length(); ++i) movieLink().notifyFileOpen(_movieList[i]);
  // A second load (a new shell) reads the lists afresh, so that list index
  // i keeps naming the subtitles of movie i.
  _movieTexts.empty();
  for (int i = 0; i < _movieList.length(); ++i) {
    const eString file = _movieList[i] + ".txt";
    if (!eFS::exists(*file) || hasText(file)) {  // a missing list stops at the reader
      eTextFileReader reader(file, false);
      _movieTexts.add(readSubtitles(reader, file));
    } else {
      _movieTexts.add(new eMovieText);
    }
  }
}

void eMovie::freeMovieNames() { _movieList.empty(); }

void eMovie::playIth(int i) {
  const int last = _movieList.length() - 1;
  // A negative number is refused as well: it would read before the list.
  if (i > last || i < 0) errorf("eMovie::setAvailableMovie out of range. Idx = %d  max = %d", i, last);
  theGame.enablePersistentBool(kSeenFlags + i);
  _movieTexts[i]->margin = margin;
  playMovie(i);
}

void eMovie::playMovie(int i) {
  eMovieText* text = i < _movieTexts.length() ? _movieTexts[i].get() : nullptr;
  if (text) text->reset();
  playSilenced(*_movieList[i], text);
}

void eMovie::playMovie(const eString& name) {
  std::cout << "PLAY MOVIE: " << *name << eendl;
  playSilenced(*name, nullptr);
}

void eMovie::begin(Actor* a, State* s) {
  Gadget::begin(a, s);
  if (!movieName.isEmpty()) movieLink().notifyFileOpen(movieName);
}

E_FEATURES(kMovieFeatures)
  E_MSG("play"),
  E_SIMPLE_PROC("playIth", eMovie, playIth),
  E_SPROP("movieName", eMovie, movieName, ""),
  E_FPROP("margin", eMovie, margin, eMovieText::kDefaultMargin),
E_FEATURES_END

int eMovie::handler(eObject* self, eMsg* msg) {
  if (eEnumMsg* e = eEnumMsg::from(msg)) return e->declare(kMovieFeatures, self, eObject::handler);
  auto* g = static_cast<eMovie*>(self);
  if (g && msg->equals("play")) {
    playMovie(g->movieName);
    return 1;
  }
  return eObject::handler(self, msg);
}
