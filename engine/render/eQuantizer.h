// eQuantizer: turns 4-byte texels into at most 256 palette colours and an
// index image. Median cut over colour boxes finds the colours; a two-way
// space-partition tree over the splits finds a texel's box quickly; texels are
// mapped with damped Floyd-Steinberg error diffusion (a third of the error is
// passed on, over bytes 0 to 2 only). The four texel bytes are treated as four
// channels by position; byte 3 takes part in splitting and distance.
//
// An image of at most 256 distinct colours ends with one box per colour and
// maps every texel to its exact colour.
#pragma once
#include <vector>

#include "sdk/types.h"

class eQuantizer {
 public:
  static constexpr int kMaxColours = 256;

  // Quantises w x h texels of 4 bytes (row-major).
  eQuantizer(const u8* texels, int w, int h);
  ~eQuantizer();
  eQuantizer(const eQuantizer&) = delete;
  eQuantizer& operator=(const eQuantizer&) = delete;

  // The results as new arrays (new u8[]) for the caller: w x h indices and
  // 256 palette entries of 4 bytes (entries beyond the colours found are 0).
  u8* takeIndices();
  u8* takePalette();
  int numColours() const { return numBoxes; }

 private:
  // One run of equal colours. A colour word holds byte 0 in its top byte.
  struct Entry {
    u32 colour;
    u32 count;
  };
  struct Node;
  struct Box {
    int first, end;  // entries [first, end)
    u32 pixelCount;
    u16 depth;
    u8 min[4], max[4];  // per byte position
    u32 volume;
    int paletteIndex;
    Node* leaf;
    int radius;
  };
  struct Node {
    int channel = 0, threshold = 0;
    Node* above = nullptr;  // channel byte > threshold
    Node* below = nullptr;
    Node* parent = nullptr;
    Box* box = nullptr;  // leaves only
  };

  void createHistogram(const u8* texels);
  void process();
  void createPal(int first);
  void remapColors(const u8* texels);
  void computeBounds(Box& b);
  Node* newNode(Node* parent);
  void search(const Node* n, const int p[4]);

  int width, height;
  int numPixels = 0;
  int numBoxes = 0;
  int searchRadius = 0;
  u32 bestDistance = 0;
  int bestIndex = 0;
  std::vector<Entry> histogram;
  Box boxes[kMaxColours];
  std::vector<Node> nodes;  // the tree; nodes[0] is the root
  u8* palette;
  u8* indices = nullptr;
};
