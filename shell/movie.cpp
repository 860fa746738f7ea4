#include "shell/movie.h"

#include <cstdio>

#include "ai/presentation/eMovie.h"
#include "engine/render/eDrawContext.h"
#include "foundation/eFS.h"
#include "foundation/eFSRaw.h"
#include "foundation/eLang.h"
#include "foundation/platform/demoInit.h"
#include "foundation/platform/eInputManager.h"
#include "foundation/platform/egcn_reset.h"
#include "foundation/platform/gle.h"
#include "foundation/platform/homeButton.h"
#include "foundation/platform/platformLink.h"
#include "fx/look/eSkyManager.h"
#include "sdk/gx/gx.h"
#include "sdk/os/os.h"
#include "sdk/thp/thp.h"
#include "sdk/vi/vi.h"
#include "shell/dev/reloadTextures.h"
#include "shell/eZub2Gamelet.h"
#include "sound/eMusicManager.h"

namespace {

bool isMoviePlaying = false;
bool movieOpen = false;      // the engine movie's file opened and preloaded
bool movieFailed = false;    // its decode failed once: it has ended
unsigned mpegPlaybackPaused = 0;
int audioTrack = 0;
int numFrames = 0;
bool audioStarted = false;
void* buffer = nullptr;
THPVideoInfo playbackVideoInfo{};
THPAudioInfo playbackAudioInfo{};

eString movieFile(const char* name) {
  eString file = eString(name) + ".thp";
  file.replace('\\', '/');
  return file;
}

float freeMegabytes(s32 bytes) { return float(bytes) / 1048576.0f; }

// The engine movie's track: the language's, or 0 (with a warning) when the
// movie lacks it.
int languageTrack(const char* name) {
  int track = getLangStreamIndex();
  if (!playbackAudioInfo.sndNumTracks) return 0;
  if (unsigned(track) > playbackAudioInfo.sndNumTracks - 1) {
    OSReport("WARNING: There is no audio track for '%s'( index = %d ) in %s\n", *theLang.getLangID(),
             track, name);
    track = 0;
  }
  return track;
}

void setMovieVolume() { THPSimpleSetVolume(s32(127 * theMusicManager.getMasterMusicVolume()), 0); }

// The blocking player's track: one of the movie's tracks by the time base.
int tickTrack() {
  const u32 tracks = playbackAudioInfo.sndNumTracks;
  return tracks ? int(u32(OSGetTick()) % tracks) : 0;
}

// Opens the movie on the common media path and hands it a work buffer from
// the current heap; false (reported) when it cannot be opened.
bool openMovie(const char* file, const char* module, s32 loop) {
  THPSimpleInit(0);
  GXSetDispCopyGamma(GX_GM_1_0);
  GXSetCullMode(GX_CULL_NONE);
  if (!THPSimpleOpen(*(eFS::getCommonPath() + file))) {
    OSReport("THPSimpleOpen fail\n");
    return false;
  }
  THPSimpleGetVideoInfo(&playbackVideoInfo);
  THPSimpleGetAudioInfo(&playbackAudioInfo);
  buffer = OSAllocFromHeap(__OSCurrHeap, THPSimpleCalcNeedMemory());
  if (!buffer) OSPanic(module, 170, "Can't allocate the memory\n");
  THPSimpleSetBuffer(static_cast<u8*>(buffer));
  if (!THPSimplePreLoad(loop)) OSPanic(module, loop ? 179 : 175, "THPSimplePreLoad fail");
  return true;
}

void closeMovie() {
  THPSimpleAudioStop();
  THPSimpleLoadStop();
  THPSimpleClose();
  if (buffer) OSFreeToHeap(__OSCurrHeap, buffer);
  buffer = nullptr;
}

// The constant selectors the engine's stages expect after a movie's TEV.
void resetKonstSelectors() {
  for (int s = 0; s < GX_MAX_TEVSTAGE; ++s) {
    GXSetTevKColorSel(GXTevStageID(s), GXTevKColorSel(6));
    GXSetTevKAlphaSel(GXTevStageID(s), GXTevKAlphaSel(0));
  }
}

// The engine's drawing set-up again.
void restoreDrawing() {
  drawInit();
  resetKonstSelectors();
}

}  // namespace

int getLangStreamIndex() {
  const eString& id = theLang.getLangID();
  static const char* const langs[] = {"de", "es", "fr", "it", "nl"};
  for (int i = 0; i < 5; ++i)
    if (id == langs[i]) return i + 1;
  return 0;
}

void mpegPlayback(const char* name, bool, bool, eMovieText*) { playVideo(*movieFile(name)); }

void playVideo(const char* path) {
  disableHomeMenu();
  s32 heapFree = OSCheckHeap(0);
  OSReport("E playVideo(%s): %6.2f MB (0x%08X B)\n", path, freeMegabytes(heapFree), unsigned(heapFree));
  bool enteredWithExitDown = eInputManager::isDown(PAD_PLUS);
  bool wasExitMovieDown = false;
  if (openMovie(path, "THPMain", 1)) {
    int track = tickTrack();
    u32 retrace = VIGetRetraceCount();
    s32 total = s32(THPSimpleGetTotalFrame());
    setMovieVolume();
    GXRenderModeObj* rmode = DEMOGetRenderModeObj();
    bool first = true;
    for (int n = 0;; ++n) {
      eInputManager::update();
      gleClear3f(0, 0, 0);
      if (eFSRaw::pollDeviceStatus()) break;
      if (THPSimpleDecode(track)) {
        OSReport("Failed to decode video data\n");
        break;
      }
      float opacity = n < 20 ? float(n) / 20.0f : 1.0f;
      eDrawContext* dc = eDrawContext::_Current;
      if (dc) mpegCurrentMaterialBegin(dc, short(playbackVideoInfo.xSize), short(playbackVideoInfo.ySize));
      s32 drawn = THPSimpleDrawCurrentFrame(rmode, 0, 0, rmode->fbWidth, rmode->efbHeight, opacity, 1);
      showHomeBtnIcon(30, 30);
      if (dc)
        mpegCurrentMaterialEnd(dc);
      else
        restoreDrawing();
      DEMODoneRenderMW(false);
      ++retrace;
      while (VIGetRetraceCount() < retrace) VIWaitForRetrace();
      retrace = VIGetRetraceCount();
      if (first) THPSimpleAudioStart();
      first = false;
      if (drawn == total - 1) break;
      bool down = eInputManager::isDown(PAD_PLUS);
      bool skipped = false;
      if (enteredWithExitDown) {
        enteredWithExitDown = down;
      } else {
        skipped = !down && wasExitMovieDown;
        wasExitMovieDown = down;
      }
      if (skipped) break;
      egcn_reset::checkRestartDemand();
    }
    closeMovie();
  }
  THPSimpleQuit();
  VIWaitForRetrace();
  restoreDrawing();
  heapFree = OSCheckHeap(0);
  OSReport("L playVideo(%s): %6.2f MB (0x%08X B)\n", path, freeMegabytes(heapFree), unsigned(heapFree));
  enableHomeMenu();
}

void mpegNotifyFileOpen(const eString& name) { eFS::notifyFileOpen(*("?externalFile: " + name + ".thp")); }

bool mpegIsPlaying() { return isMoviePlaying; }

void mpegPlaybackBegin(const char* name, bool, int, int, bool) {
  isMoviePlaying = true;
  movieFailed = false;
  eString file = movieFile(name);
  mpegNotifyFileOpen(eString(name));
  // A movie that cannot be opened is reported once and plays nothing.
  movieOpen = openMovie(*file, "mpegPlayback_gcn", 0);
  audioTrack = movieOpen ? languageTrack(name) : 0;
  numFrames = movieOpen ? s32(THPSimpleGetTotalFrame()) : 0;
  audioStarted = false;
}

bool mpegPlaybackUpdate(float) {
  if (mpegPlaybackPaused) return true;
  if (!movieOpen || movieFailed) return false;
  if (THPGetSimpleControl()->curFrame >= numFrames - 1) return false;
  if (eFSRaw::pollDeviceStatus()) return true;
  setMovieVolume();
  if (THPSimpleDecode(audioTrack)) {
    // A broken frame ends the movie: reported once, never decoded again.
    OSReport("Failed to decode video data\n");
    movieFailed = true;
    return false;
  }
  egcn_reset::checkRestartDemand();
  return true;
}

void mpegPlaybackEnd() {
  isMoviePlaying = false;
  if (movieOpen) closeMovie();
  movieOpen = false;
  mpegPlaybackPaused = 0;
  THPSimpleQuit();
}

void mpegCurrentMaterialBegin(eDrawContext* dc) {
  mpegCurrentMaterialBegin(dc, short(playbackVideoInfo.xSize), short(playbackVideoInfo.ySize));
}

void mpegCurrentMaterialBegin(eDrawContext* dc, short width, short height) {
  GXInvalidateTexAll();
  dc->setMaterial(nullptr, 0);
  GXSetCullMode(GX_CULL_NONE);
  THPGXYuv2RgbSetup(DEMOGetRenderModeObj(), 1.0f, 0);
  const THPSimpleControl* c = THPGetSimpleControl();
  if (!c->yImage) return;
  const u8* planes[3] = {c->yImage, c->uImage, c->vImage};
  for (int i = 0; i < 3; ++i) {
    GXTexObj obj;
    u16 w = u16(i ? width / 2 : width), h = u16(i ? height / 2 : height);
    GXInitTexObj(&obj, planes[i], w, h, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GXTexMapID(i));
  }
}

void mpegCurrentMaterialEnd(eDrawContext* dc) {
  if (!audioStarted && movieOpen) {
    THPSimpleAudioStart();
    audioStarted = true;
  }
  dc->setMaterial(nullptr, 0);
  drawInit();
  ets_reconfigure();
  resetKonstSelectors();
}

void mpegPlaybackPause(unsigned bits) {
  OSReport("----= %s =---- pauseBit=%u\n", "mpegPlaybackPause", bits);
  if (!isMoviePlaying || (mpegPlaybackPaused & bits)) return;
  OSReport("mpegPlaybackPause: active pause: %u\n", bits);
  if (!mpegPlaybackPaused) THPSimpleRestoreOldAIDCallback();
  mpegPlaybackPaused |= bits;
}

void mpegPlaybackResume(unsigned bits) {
  OSReport("----= %s =---- pauseBit=%u\n", "mpegPlaybackResume", bits);
  if (!isMoviePlaying || !(mpegPlaybackPaused & bits)) return;
  OSReport("mpegPlaybackPause: active resume: %u\n", bits);
  mpegPlaybackPaused &= ~bits;
  if (!mpegPlaybackPaused) THPSimpleSetOwnAIDCallback();
}

unsigned mpegPlaybackPauseBits() { return mpegPlaybackPaused; }
