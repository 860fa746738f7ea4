// Writing the navigation cache, for the disc tool and the tests. The game
// only reads the cache: a mesh's vertex array is read in a compact form that
// cannot be saved (eNaviMesh::serialize stops on writing). naviCacheBytes
// writes the very records eNaviWorld::loadCache reads: the archive header,
// the world's version, table count and mesh count, then each mesh as a tagged
// object whose shared vertex array is stored once and back-referenced after.
//
//   theNaviWorld.genData(false, "testlevel");
//   writeHostFile(path, naviCacheBytes(theNaviWorld));
#pragma once
#include <vector>

#include "sdk/types.h"

class eNaviWorld;

std::vector<u8> naviCacheBytes(eNaviWorld& world);
