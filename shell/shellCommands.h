// The menu commands the game shell executes (eZub2Gamelet::processMenu). A
// command is a plain 32-bit integer carried by a menu item, sent by another
// menu or by a script; a level number (1 to the current list's count, 51 the
// user level) is a command too. The panels' own commands live with them: the
// save-game menu's in ui/menus/menuCommands.h, the options menu's in
// eOptionsMenu.h, the multiplayer menu's in eMultiplayerMenu.h and
// eHostGameMenuGroup.h, the developer menu's in shell/dev/eDebugMenu.h; the
// shell's names for the multiplayer ones are below.
#pragma once
#include "shell/dev/eDebugMenu.h"
#include "ui/menus/eHostGameMenuGroup.h"
#include "ui/menus/eMultiplayerMenu.h"
#include "ui/menus/eOptionsMenu.h"
#include "ui/menus/menuCommands.h"

inline constexpr int MC_PAUSE_MENU = 0x701;       // the game's player-selection panel: show the pause menu
inline constexpr int MC_SELECT_LEVEL = 0x5000;    // + a list position: load the level after it
inline constexpr int MC_ENTER_CHAPTER = 0x5400;   // + a chapter, 0 to 8
inline constexpr int MC_QUIT_TO_MENU = 0x5800;
inline constexpr int MC_PLAY = 0x5801;
inline constexpr int MC_EXIT_LEVEL = 0x5802;
inline constexpr int MC_CREDITS = 0x5803;
inline constexpr int MC_EXIT_TO_OS = 0x5804;
inline constexpr int MC_CFG_SAVE_YES = MC_CONFIG_SAVE_YES;
inline constexpr int MC_CFG_SAVE_NO = MC_CONFIG_SAVE_NO;

// The multiplayer menu's commands, as the shell knows them.
inline constexpr int MC_MP_HOST_TO_JOIN = MC_JOIN_SERVER;
inline constexpr int MC_MP_START_MATCH = MC_NEW_MATCH;
inline constexpr int MC_MP_CHANGE_MAP_ON = MC_CHANGE_MAP;
inline constexpr int MC_MP_CHANGE_MAP_OFF = MC_MP_HOST_BACK;
// MC_MP_GAME (0x3001) and the disconnect question's yes (0x1003) both enter
// the multiplayer front end.
inline constexpr int MC_MP_GAME_DISCONNECT = MC_MP_DISCONNECT;
// 0x2000 + n - 1 hosts (or, in change-map mode, votes for) level n; the host
// panel's entry k sends MC_HOST_LEVEL + k, level k + 2.
inline constexpr int MC_MP_LEVEL = MC_HOST_LEVEL - 1;
inline constexpr int MC_MP_LEVEL_LAST = 0x2031;
