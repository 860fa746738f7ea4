#include "foundation/platform/platformLink.h"

namespace {
constinit ePlatformRenderLink renderLink{};
constinit ePlatformGameLink gameLink{};
constinit ePlatformMovieLink movieLink{};
}  // namespace

const ePlatformRenderLink& platformRenderLink() { return renderLink; }
void setPlatformRenderLink(const ePlatformRenderLink& link) { renderLink = link; }
const ePlatformGameLink& platformGameLink() { return gameLink; }
void setPlatformGameLink(const ePlatformGameLink& link) { gameLink = link; }
const ePlatformMovieLink& platformMovieLink() { return movieLink; }
void setPlatformMovieLink(const ePlatformMovieLink& link) { movieLink = link; }
