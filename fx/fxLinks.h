// The scene effects' side of the links through which lower layers reach them
// (installFxLinks, declared with the other installers in main/links.h).
#pragma once
