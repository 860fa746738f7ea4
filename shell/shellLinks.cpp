// The shell's links: the movie player for the platform layer and the movie
// gadget, the texture reload for the sky.
#include "shell/shellLinks.h"

#include "ai/presentation/eMovie.h"
#include "foundation/platform/platformLink.h"
#include "fx/look/eSkyManager.h"
#include "shell/dev/reloadTextures.h"
#include "shell/movie.h"

void installShellLinks() {
  ePlatformMovieLink link;
  link.pauseMovie = mpegPlaybackPause;
  link.resumeMovie = mpegPlaybackResume;
  setPlatformMovieLink(link);
  // The movie gadget plays through the blocking player.
  setMovieLink({.playback = mpegPlayback, .notifyFileOpen = mpegNotifyFileOpen});
  // The sky reloads the textures of the material copies it makes.
  setSkyLink({.reloadTextures = [](eNode* node) { reloadTextures_process(node); }});
}

