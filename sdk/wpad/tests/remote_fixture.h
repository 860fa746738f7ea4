// Shared fixture of the WPAD and KPAD tests: a fresh host, fresh remotes and
// scripts written by the test itself.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "sdk/host/host.h"
#include "sdk/host/input.h"
#include "sdk/kpad/kpad.h"

struct RemoteTest : ::testing::Test {
  void SetUp() override {
    host::reset();
    host::input::reset();
    KPADInit();
  }
  void TearDown() override {
    host::reset();
    host::input::reset();
  }

  // Writes an input script named after the test and makes it the input.
  static std::string useScript(const std::string& text) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name() + ".input";
    for (char& ch : name)
      if (ch == '/') ch = '_';  // parameterised test names
    std::string path = ::testing::TempDir() + name;
    std::ofstream(path) << text;
    host::settings().inputScript = path;
    return path;
  }

  static void toFrame(std::uint32_t f) { host::setNow(f * host::ticksPerField()); }
  static void nextField() { host::advance(host::ticksPerField()); }
};
