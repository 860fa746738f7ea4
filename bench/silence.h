// Drops what the measured code prints on the console while it lives.
#pragma once
#include <iostream>
#include <streambuf>

struct Silence {
  struct Null : std::streambuf {
    int overflow(int c) override { return c; }
  } null;
  std::streambuf* kept = std::cout.rdbuf(&null);
  ~Silence() { std::cout.rdbuf(kept); }
};
