// What the user-interface layer installs into the lower layers' links:
//   eDefaultFontLink (app)     the default fonts: created at start-up and by
//                              "-f", used by the waiting screen and the
//                              developer texts
//   eFSRaw::BoxLink            the disc error box of the drive poll
//   lobbyDrawLink() (app/net)  the vote screen's text, the menu's fail sound,
//                              menu-button hold and clock
//   eScreenOffsetLink (game)   the calibration panel's screen offsets, kept
//                              by saves
// Called by installLinks() (main/links.h).
#pragma once

void installUiLinks();
