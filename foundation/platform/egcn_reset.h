// The console's reset and power buttons, and the Home-button menu's choices,
// as requests that the frame swap acts on. The button callbacks run at
// interrupt time: they only silence the remotes and store the request.
#pragma once

class egcn_reset {
 public:
  enum RestartReqeustType { NONE = 0, RESTART = 1, RETURN_TO_MENU = 2, POWER_OFF = 3 };

  // Installs resetCallback and powerCallback as the OS button callbacks.
  static void instalCallbacks();
  static void setRestartDemand(RestartReqeustType demand);
  // Acts on a stored request: blacks the screen, then restarts, returns to
  // the system menu or powers off. Called every frame by gleFlip and by the
  // loops that run their own frames. The request is never cleared.
  static void checkRestartDemand();

  static void resetCallback();
  static void powerCallback();

  static int _restartDemand;
};

// Switches the speaker of remotes 0 to 3 off.
void disableAllWiiControlerSpeaker();
