// What the user-interface layer installs into the lower layers' links:
//   theDefaultFontLink (app)   the default fonts: created at start-up and by
//                              "-f", used by the waiting screen and the
//                              developer texts
//   eFSRaw::Hooks::errorBox    the disc error box of the drive poll (the other
//                              slots stay as their owners set them)
// Called once before main from this layer's static initialiser.
#pragma once

void installUiLinks();
