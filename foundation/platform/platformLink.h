// What the platform layer needs of the layers above it: one table per owner,
// each set whole by it at start-up (install<Folder>Links); until then the
// defaults answer as the comments say.
#pragma once
#include "foundation/eLinkTable.h"

// Owner engine/render.
struct ePlatformRenderLink {
  // The renderer's draw set-up again, after the Home-button menu drew with its own.
  void (*restoreDrawing)() = [] {};
  // The renderer's texture-stage program again, after the Home icon drew with its own.
  void (*restoreStages)() = [] {};
  // The renderer's statistics line that ends a memory report.
  void (*printRenderStats)() = [] {};
};
const ePlatformRenderLink& platformRenderLink();
void setPlatformRenderLink(const ePlatformRenderLink& link);
E_LINK_TABLE(ePlatformRenderLink, platformRenderLink, setPlatformRenderLink,
             E_SLOT(restoreDrawing),
             E_SLOT(restoreStages),
             E_SLOT(printRenderStats));

// Owner app.
struct ePlatformGameLink {
  // The multiplayer game's player count; default one player.
  int (*playerCount)() = [] { return 1; };
};
const ePlatformGameLink& platformGameLink();
void setPlatformGameLink(const ePlatformGameLink& link);
E_LINK_TABLE(ePlatformGameLink, platformGameLink, setPlatformGameLink, E_SLOT(playerCount));

// Owner shell (the movie player).
struct ePlatformMovieLink {
  // Playback paused under a pause bit (the Home-button menu uses bit 2) and
  // resumed when the bit is released.
  void (*pauseMovie)(unsigned bit) = [](unsigned) {};
  void (*resumeMovie)(unsigned bit) = [](unsigned) {};
};
const ePlatformMovieLink& platformMovieLink();
void setPlatformMovieLink(const ePlatformMovieLink& link);
E_LINK_TABLE(ePlatformMovieLink, platformMovieLink, setPlatformMovieLink, E_SLOT(pauseMovie), E_SLOT(resumeMovie));
