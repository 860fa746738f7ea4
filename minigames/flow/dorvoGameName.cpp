#include "minigames/flow/dorvoGameName.h"

const char* GAME_NAME_LOG_NAME = "c:/orvendal.log";
