// Checks every comparison of two strings of the same class, each with a buffer
// of its own, and of a string with text that is never its buffer (so that a
// pointer compare fails), either way round.
#pragma once
#include <gtest/gtest.h>

template <class String, class Char>
void expectComparesText(const Char* textA, const Char* textB, bool equal, int row) {
  const String a(textA), b(textB);
  const Char* text = textB;
  EXPECT_EQ(a == b, equal) << row;
  EXPECT_EQ(b == a, equal) << row;
  EXPECT_EQ(a != b, !equal) << row;
  EXPECT_EQ(a == text, equal) << row;
  EXPECT_EQ(text == a, equal) << row;
  EXPECT_EQ(a != text, !equal) << row;
  EXPECT_EQ(text != a, !equal) << row;
}
