// The game's name as the logging layer uses it: the log file's name, taken
// by create() before the application exists (the log keeps a name set first).
#pragma once

extern const char* GAME_NAME_LOG_NAME;
