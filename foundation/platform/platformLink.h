// What the platform layer needs of the layers above it. Each owner installs
// its entries at start-up (a static initialiser assigning the field); an
// unset entry is skipped or answers as the comment says.
//
//   playerCount       the multiplayer game's player count; unset: one player
//   restoreDrawing    the renderer's draw set-up again, after the Home-button
//                     menu drew with its own
//   restoreStages     the renderer's texture-stage program again, after the
//                     Home icon drew with its own
//   printRenderStats  the renderer's statistics line that ends a memory report
//   pauseMovie        movie playback paused under a pause bit (the Home-button
//   resumeMovie       menu uses bit 2) and resumed when the bit is released
#pragma once

struct ePlatformLink {
  int (*playerCount)();
  void (*restoreDrawing)();
  void (*restoreStages)();
  void (*printRenderStats)();
  void (*pauseMovie)(unsigned bit);
  void (*resumeMovie)(unsigned bit);
};
extern constinit ePlatformLink thePlatformLink;
