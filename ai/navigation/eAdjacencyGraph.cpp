#include "ai/navigation/eAdjacencyGraph.h"

#include <cstring>
#include <functional>
#include <iostream>
#include <queue>
#include <vector>

#include "ai/navigation/eNaviWorld.h"
#include "foundation/errors.h"

bool eAdjacencyGraph::_VerboseMode = false;

void eAdjacencyGraph::genNaviTable() {
  const int n = getNumNodes();
  tableNodes = n;
  table.reset(new u8[static_cast<size_t>(n) * n]);
  std::vector<u16> dist(n);
  std::vector<u8> hop(n);
  // The node of least distance, the lowest index on a tie: a heap of
  // (distance, node) pairs, stale ones skipped, picks as a linear scan would.
  using Entry = std::pair<u16, int>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  constexpr u16 kUnreached = 0xFFFE, kSettled = 0xFFFF;
  for (int s = 0; s < n; ++s) {
    std::fill(dist.begin(), dist.end(), kUnreached);
    std::fill(hop.begin(), hop.end(), 0xFF);
    dist[s] = kSettled;
    for (int j = 0; j < getNumAdjs(s); ++j) {
      const int a = getAdj(s, j);
      if (a == s) continue;
      dist[a] = 1;
      hop[a] = static_cast<u8>(j);
    }
    for (int a = 0; a < n; ++a)
      if (dist[a] == 1) open.push({1, a});
    while (!open.empty()) {
      const auto [d, at] = open.top();
      open.pop();
      if (dist[at] != d || d > 0xFFFD) continue;
      dist[at] = kSettled;
      for (int k = 0; k < getNumAdjs(at); ++k) {
        const int a = getAdj(at, k);
        if (a == at || dist[a] == kSettled) continue;
        const u16 candidate = static_cast<u16>(d + getTriCost(at) + getEdgeCost(at, k));
        if (candidate < dist[a]) {
          dist[a] = candidate;
          hop[a] = hop[at];
          open.push({candidate, a});
        }
      }
    }
    std::memcpy(&table[static_cast<size_t>(s) * n], hop.data(), n);
  }
}

void eNaviMetaGraph::build(int t) {
  count = 0;
  for (eRef<eNaviMesh>& m : world->meshes) {
    if (count + m->getTriCount() > kMaxNodes)
      errorf("Too many naviTris %i. (MAX_TRIS = %i).", count + m->getTriCount(), kMaxNodes);
    m->firstNode = count;
    count += m->getTriCount();
  }
  for (eRef<eNaviMesh>& m : world->meshes)
    for (int i = 0; i < m->getTriCount(); ++i) {
      Node& node = nodes[m->firstNode + i];
      for (int e = 0; e < 3; ++e) {
        const bool open = !m->isOuter(i, e) && m->testEdge(i, e, t);
        node.adj[e] = static_cast<u16>(m->firstNode + (open ? m->tris[i].adj[e] : i));
      }
      node.extra = 0;
      node.cost = m->tris[i].surface == naviSurface::kFat ? 10 : 1;
    }
}

void eNaviWorld::buildMetaGraph() {
  int bits = 0;
  for (eRef<eNaviMesh>& m : meshes)
    for (const eNaviTri& t : m->tris) bits |= eNaviMesh::getGraphBitFromPP8(t.surface);
  numNaviTables = bits & 4 ? 8 : bits & 2 ? 4 : bits & 1 ? 2 : 1;
  std::cout << ", " << numNaviTables << "x nt";
  eNaviMetaGraph graph(this);
  for (int t = 0; t < numNaviTables; ++t) {
    graph.build(t);
    graph.genNaviTable();
    for (eRef<eNaviMesh>& m : meshes) {
      m->tableStride = graph.count;
      const size_t rows = static_cast<size_t>(m->getTriCount());
      m->tables[t].reset(new u8[rows * graph.count]);
      std::memcpy(m->tables[t].get(), &graph.table[static_cast<size_t>(m->firstNode) * graph.count],
                  rows * graph.count);
    }
    graph.deleteNaviTable();
  }
}
