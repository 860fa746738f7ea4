// eAdjacencyGraph: a graph with a first-hop table. genNaviTable runs a
// shortest-path search from every node and stores, for every source s and
// destination d, the neighbour slot of s that starts the cheapest route
// (0xFF: unreachable, and for d = s). Costs are 16-bit: a route's cost is the
// sum over the nodes it passes of their cost plus the edge cost of the slot
// it leaves them by; the source's own neighbours count 1 whatever their cost.
// Among equally cheap nodes the lowest index settles first.
//
// eNaviMetaGraph is the graph of every navigation triangle of the world,
// numbered mesh after mesh (at most 1024), its slots the three edges;
// eNaviWorld::buildMetaGraph makes one table a passage set with it:
//
//   eNaviMetaGraph graph(world);
//   graph.build(table);            // the edges open under that passage set
//   graph.genNaviTable();
//   int hop = graph.getNaviTable(s, d);
#pragma once
#include <memory>

#include "sdk/types.h"

class eNaviWorld;

class eAdjacencyGraph {
 public:
  virtual ~eAdjacencyGraph() = default;
  virtual int getNumNodes() = 0;
  virtual int getNumAdjs(int node) = 0;
  virtual int getAdj(int node, int index) = 0;
  virtual int getTriCost(int node) = 0;
  virtual int getEdgeCost(int node, int index) = 0;

  void genNaviTable();
  void setNaviTable(int s, int d, int hop) { table[s * tableNodes + d] = static_cast<u8>(hop); }
  int getNaviTable(int s, int d) const { return table[s * tableNodes + d]; }
  void deleteNaviTable() {
    table.reset();
    tableNodes = 0;
  }
  static bool _VerboseMode;

  std::unique_ptr<u8[]> table;
  int tableNodes = 0;
};

class eNaviMetaGraph : public eAdjacencyGraph {
 public:
  static constexpr int kMaxNodes = 1024;  // MAX_TRIS
  struct Node {
    u16 adj[8];  // the first three: the triangle's edges
    u8 extra;    // extra links after them
    u8 cost;
  };

  explicit eNaviMetaGraph(eNaviWorld* world) : world(world) {}
  // Numbers the nodes (each mesh's first node) and links them under table t.
  void build(int t);

  int getNumNodes() override { return count; }
  int getNumAdjs(int node) override { return nodes[node].extra + 3; }
  int getAdj(int node, int index) override { return nodes[node].adj[index]; }
  int getTriCost(int node) override { return nodes[node].cost; }
  int getEdgeCost(int, int index) override { return index < 3 ? 0 : 3; }

  eNaviWorld* world;
  int count = 0;
  std::unique_ptr<Node[]> nodes{new Node[kMaxNodes]()};
};
