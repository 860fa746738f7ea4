// The menu commands the front-end panels send or react to (the game shell
// carries them out). Commands are 32-bit; none collides with a menu result.
#pragma once

inline constexpr int MC_SAVEGAMEx = 0x400;          // + slot 0..5: the slot the player chose
inline constexpr int MC_LOAD_GAME_ENTRY = 0x310;    // the load entry of the main menu was chosen
inline constexpr int MC_CREATE_PROFILE_ENTRY = 0x311;  // the create-profile entry was chosen
inline constexpr int MC_NEW_GAME = 0x307;
inline constexpr int MC_LOAD_SLOT = 0x5500;         // + the loaded game's level
inline constexpr int MC_PROFILE_SAVED = static_cast<int>(0x80000312u);
// setAnswer's go-ahead for the confirmed slot; any other value cancels.
inline constexpr int SP_ANSWER_GO = 0x1236;
inline constexpr int SP_ANSWER_CANCEL = 0x1237;
inline constexpr int SP_ANSWER_RESET = 0x1238;
