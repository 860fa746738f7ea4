// The presentation gadgets drawn over a scene, against stored pictures
// (BRISKO_UPDATE_PICTURES=1 writes them anew): the question with its band
// and bar, the credits over their backdrop, the cinema bars half in, and
// the count-down's "steady" mid-growth.
#include <gtest/gtest.h>

#include "ai/presentation/eAskYesNo.h"
#include "ai/presentation/eCinemaMode.h"
#include "ai/presentation/eCredits.h"
#include "ai/presentation/eReadySteadyGo.h"
#include "ai/presentation/tests/presentationKit.h"
#include "engine/render/eMaterialState.h"
#include "engine/render/eObserver.h"
#include "engine/scene/content/compileScene.h"
#include "ui/text/eTextField.h"
#include "testsupport/referencePicture.h"

namespace {

struct PresentationPictures : presentationKit::PresentationTest {
  void SetUp() override {
    PresentationTest::SetUp();
    texts(u"are_you_sure,0,\"Skip the film?\"\r\nmenu_yes,0,\"Yes\"\r\nmenu_no,0,\"No, let it play\"\r\n"
          u"c_title,0,\"The Team\"\r\nc_a,0,\"Engine: the engine folks\"\r\nc_b,0,\"Script: the script folks\"\r\n"
          u"misc_ready,0,\"Ready\"\r\nmisc_steady,0,\"Steady\"\r\nmisc_go,0,\"Go!\"\r\n");
    hero = player();
    // The scene: a coloured square ahead of the camera.
    eMaterial* m = new eMaterial(static_cast<eTexture*>(nullptr));
    m->setMaterialState(new eMaterialState);
    m->getMaterialState()->setA3DEnabled(false);
    m->setTwoSided(true);
    eTriMesh* square = new egeo::Plane(eString("square"), scene, m, 300, 300, true, 0, egeo::Y_AXIS);
    square->setALBox(nullptr);
    eGeoSet* gs = square->getGeoSet();
    for (int i = 0; i < gs->getPointArray()->count; ++i) gs->getPointArray()->data[i].y += 1000;
    const eRGBAColor corners[] = {{200, 60, 40, 255}, {60, 160, 60, 255}, {40, 80, 200, 255}, {220, 200, 60, 255}};
    for (int i = 0; i < gs->getColorArray()->count; ++i) gs->getColorArray()->data[i] = corners[i % 4];
    gs->buildAB();
    square->dirtyBoxBound();
    square->dirtySphBound();
  }
  bool matches(const char* name) {
    compileScene(scene);
    clear({90, 110, 140, 255});  // a sky behind the square, so the black bars show
    eRef<eObserver> obs = new eObserver;
    scene->draw(&dc, obs);
    return testsupport::matchesReference(rgb(), 640, 480, std::string("ai/presentation/tests/pictures/") + name);
  }
  hudKit::Listener* hero = nullptr;
};

TEST_F(PresentationPictures, TheQuestionOverAScene) {
  eAskYesNo* ask = gadget<eAskYesNo>(hero, [](eAskYesNo* g) {
    g->question = "are_you_sure";
    g->answer1 = "menu_yes";
    g->answer2 = "menu_no";
  });
  message(ask, "showQuestion");
  updates(ask, 16);
  step();
  EXPECT_TRUE(matches("question.png"));
}

TEST_F(PresentationPictures, CreditsOverTheBackdrop) {
  eCredits* credits = gadget<eCredits>(hero);
  for (const char* tag : {"c_title", "c_a", "c_b", "c_a", "c_b", "c_a", "c_b"}) {
    eRef<eString2> text = new eString2(eString(tag));
    eRefMsg m(eString("addText"), text.get());
    credits->vhandler(&m);
  }
  message(credits, "start");
  updates(credits, 170);
  step();
  EXPECT_TRUE(matches("credits.png"));
}

TEST_F(PresentationPictures, CinemaBarsHalfIn) {
  eCinemaMode::_ActiveCount = 0;
  eCinemaMode* bars = gadget<eCinemaMode>(hero);
  message(bars, "enableCinemaMode");
  step(15);
  EXPECT_FLOAT_EQ(bars->topAngle, 45.0f);
  EXPECT_TRUE(matches("cinema_bars.png"));
  bars->end(hero, nullptr);
  begun.clear();
  eCinemaMode::_ActiveCount = 0;
}

TEST_F(PresentationPictures, SteadyMidGrowth) {
  eReadySteadyGo* rsg = gadget<eReadySteadyGo>(hero, [](eReadySteadyGo* g) {
    g->ready_tag = "misc_ready";
    g->steady_tag = "misc_steady";
    g->go_tag = "misc_go";
  });
  message(rsg, "start");
  updates(rsg, 32);  // steady 7 frames old: scale 1.4, alpha 0.92; ready faded out
  step();
  EXPECT_TRUE(matches("steady.png"));
}

}  // namespace
