// Shared set-up of the game shell's tests: the front-end panels' kit (the
// disc's language, theGame, the save storage on the test's NAND) with the
// language files the application's start-up reads, a level list of the
// test's own, and shells built with their options parsed.
//
//   struct MyTest : shellKit::ShellTest {};
//   TEST_F(MyTest, X) {
//     writeLevel("room", new eScene);
//     levels("l0\nroom\n");
//     auto app = parsed({"-nohero", "room"});   // a level word: no boot screens
//     app->init();
//     auto front = parsed<shellKit::BootlessShell>({});   // the front end, its boot screens counted
//   }
#pragma once
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ai/navigation/eNaviWorld.h"
#include "ai/navigation/eNaviWriter.h"
#include "engine/scene/eScene.h"
#include "engine/scene/geometry/eGeoWriter.h"
#include "game/progress/eLevelList.h"
#include "shell/eZub2Gamelet.h"
#include "ui/menus/tests/menusKit.h"

namespace shellKit {

// A shell whose boot screens (the strap pages and licence of init, the logos
// and legal text of the first load) only count themselves: a start without
// a level word, without their seconds of frames.
struct BootlessShell : eZub2Gamelet {
  int strapPages = 0, demos = 0;
  void showWristStrapOnMessages() override { ++strapPages; }
  void prepareDemo() override { ++demos; }
};

struct ShellTest : menusKit::MenusTest {
  void SetUp() override {
    MenusTest::SetUp();
    // The application's start-up reads the language from the disc.
    // A level load reads the proxies' degradation and conversion lists.
    for (const char* name :
         {"localization/en/lang_en.ini", "localization/lang_extra.ini", "objects/geoproxy_degradation.TXT",
          "objects/px_simple_occ.TXT"}) {
      const std::vector<u8> bytes = menusKit::sourceDiscFile(name);
      writeDiscFile(name, bytes.data(), bytes.size());
    }
    // The shell's menu node and its panels read the menus' pictures and
    // samples.
    writePictures();
    writeSamples();
    writeMenusPictures();
    writeMenusSamples();
  }
  // What f printed to the console.
  template <class F>
  static std::string printed(F&& f) {
    std::ostringstream out;
    auto* old = std::cout.rdbuf(out.rdbuf());
    f();
    std::cout.rdbuf(old);
    return out.str();
  }
  // A level on the disc as the load reads it: its scene archive, its
  // settings file and its navigation cache (none of the meshes).
  void writeLevel(const std::string& name, eScene* scene, const std::string& settings = "") {
    const std::vector<u8> archive = sceneArchiveBytes(scene);
    writeDiscFile("build/levels/" + name + ".ar", archive.data(), archive.size());
    writeDiscFile("levels/" + name + "/misc.ini", settings.data(), settings.size());
    eRef<eNaviWorld> noMeshes = new eNaviWorld;
    const std::vector<u8> cache = naviCacheBytes(*noMeshes);
    writeDiscFile(*eNaviWorld::cachePath(eString(name.c_str())), cache.data(), cache.size());
  }
  // The disc's level list, read afresh by the next init.
  void levels(const std::string& text) {
    writeDiscFile("levels.ini", text.data(), text.size());
    menusKit::rebuild(theGame);
  }
  // A shell (or a shell class of the test's) with these options parsed, before init.
  template <class Shell = eZub2Gamelet>
  static std::unique_ptr<Shell> parsed(std::initializer_list<const char*> options) {
    auto app = std::make_unique<Shell>();
    for (const char* o : options) app->parseOption(eString(o));
    return app;
  }
};

}  // namespace shellKit
