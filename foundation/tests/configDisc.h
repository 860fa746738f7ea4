// A fresh test disc in a temporary folder: files written under its media
// path are what the file system loads.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "foundation/eFS.h"
#include "sdk/dvd/dvd.h"
#include "sdk/host/host.h"
#include "sdk/host/tests/tempdir.h"

struct ConfigDiscTest : testing::Test {
  TempDir tmp;

  void SetUp() override {
    host::reset();
    host::settings().discDir = (tmp.path / "disc").string();
    DVDInit();
    eFS::setLocalCommonPath("media/");
  }
  void TearDown() override { host::reset(); }

  // Writes a file under the disc's media path.
  void write(const std::string& name, std::string_view bytes) {
    tmp.write("disc/media/" + name, bytes);
    host::dvd::refresh();
  }
};
