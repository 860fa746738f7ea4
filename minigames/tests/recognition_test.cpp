// The shape recogniser: the network's proposal against its threshold, the
// asymmetry rules with their console lines, centring and ring counts.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "foundation/tests/deathTest.h"
#include "minigames/pointer/eShapeRecognition.h"
#include "minigames/tests/pointerKit.h"

namespace {

using pointerKit::image;
using pointerKit::outputs;

struct Recognition : pointerKit::PointerTest {
  // A recogniser over `img` (both images) whose network answers `out`.
  std::unique_ptr<eShapeRecognition> withNet(eBitmap* img, const std::vector<float>& out) {
    writeFile("misc/nn.bin", eNetworkFile::constant(eShapeRecognition::kInputs, out).bytes());
    auto r = std::make_unique<eShapeRecognition>(img, img);
    r->deserializeNetwork("misc/nn.bin");
    return r;
  }
};

TEST_F(Recognition, TheProposalNeedsThreeQuartersAndTiesGoLow) {
  eRef<eBitmap> img = image({});
  const u8 zero[eShapeRecognition::kInputs] = {};
  const struct {
    const char* name;
    std::vector<float> out;
    eShapeType want;
  } cases[] = {
      {"0.75 kept", outputs(CIRCLE, 0.75f), CIRCLE},
      {"0.7499 is OTHER", outputs(CIRCLE, 0.7499f), OTHER},
      {"a tie goes to the lower index", [] {
         std::vector<float> o = outputs(WIGWAM, 0.9f);
         o[V] = 0.9f;
         return o;
       }(), V},
      {"all negative", outputs(-1, 0.0f, -1.5f), OTHER},
  };
  for (const auto& c : cases) {
    auto r = withNet(img, c.out);
    testing::internal::CaptureStdout();
    EXPECT_EQ(r->recognizeShapeTypeNN(zero), c.want) << c.name;
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("NN result: [0]:"), std::string::npos) << console;
  }
}

TEST_F(Recognition, RulesConfirmOrRejectWithTheirLines) {
  // Rows 13 to 18, columns 10 to 21: balanced across both middle lines.
  std::vector<std::string> box(13);
  box.push_back("          ############");
  for (int i = 0; i < 4; ++i) box.push_back("          #          #");
  box.push_back("          ############");
  std::vector<std::string> middleRow(17);
  middleRow[16] = "        ################";
  std::vector<std::string> diagonal;
  for (int i = 0; i < 16; ++i) diagonal.push_back(std::string(16 + i, ' ') + "#");
  // A triangle-ish mark whose two measures are equal: one pixel in each
  // quadrant but the upper left, which holds two.
  std::vector<std::string> equal(32);
  equal[10] = "          #      #";  // upper: left, right
  equal[20] = "          #      #";  // lower: left, right
  const struct {
    const char* name;
    std::vector<std::string> rows;
    eShapeType proposal;
    int ratio;
    eShapeType want;
    const char* line;  // a console line expected, or null for none of the rules'
  } cases[] = {
      {"empty image, silent", {}, CIRCLE, INT_MIN, OTHER, nullptr},
      {"box as quad", box, QUAD, 2, QUAD, "Recognized shape: QUAD"},
      {"middle-row line at the largest int", middleRow, HORIZONTAL_LINE, INT_MAX, HORIZONTAL_LINE,
       "Recognized shape: HORIZONTAL LINE"},
      {"middle-row line at ratio 7", middleRow, HORIZONTAL_LINE, 7, OTHER,
       "Not recognized! Symetry failed! (Horizontal line)"},
      {"line as quad", middleRow, QUAD, INT_MAX, OTHER, "Not recognized! Symetry failed! (Slash/Backslash)"},
      {"diagonal as slash", diagonal, SLASH, 1, SLASH, "Recognized shape: SLASH"},
      {"diagonal as backslash", diagonal, BACKSLASH, 1, BACKSLASH, "Recognized shape: BACKSLASH"},
      {"diagonal as circle", diagonal, CIRCLE, 1, OTHER, "(Slash/Backslash)"},
      {"diagonal as V", diagonal, V, 1, OTHER, "Not recognized! Symetry failed! (V)"},
      {"box as vertical line", box, VERTICAL_LINE, 2, OTHER, "(Vertical line)"},
      {"box as wigwam", box, WIGWAM, 2, OTHER, "(Wigwam)"},
      {"triangle at xs = ys", equal, TRIANGLE, 1, TRIANGLE, "Recognized shape: TRIANGLE"},
  };
  for (const auto& c : cases) {
    eRef<eBitmap> img = image(c.rows);
    auto r = withNet(img, outputs(c.proposal, 1.0f, 0.0f));
    testing::internal::CaptureStdout();
    const eShapeType got = r->classify(c.ratio);
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, c.want) << c.name << "\n" << console;
    EXPECT_NE(console.find(" BBoxRatio "), std::string::npos) << c.name;
    if (c.line) {
      EXPECT_NE(console.find(c.line), std::string::npos) << c.name << "\n" << console;
    } else {
      EXPECT_EQ(console.find("ecognized"), std::string::npos) << c.name << "\n" << console;
    }
  }
  // The measures themselves.
  eShapeRecognition r(nullptr, nullptr);
  EXPECT_EQ(r.calculateSymetry(image(middleRow), 0), 1.0f);
  EXPECT_EQ(r.calculateSymetry(image(equal), 0), r.calculateSymetry(image(equal), 1));
  EXPECT_EQ(r.calculateSymetry(image({}), 1), eShapeRecognition::kEmptySymmetry);
  // A proposed triangle just below: a second pixel on the left of both rows
  // leaves xs at 0 and makes ys 1/3.
  equal[10] = equal[20] = "          ##     #";
  EXPECT_LT(r.calculateSymetry(image(equal), 0), r.calculateSymetry(image(equal), 1));
  EXPECT_NE(eShapeRecognition::ruleRejection(TRIANGLE, 1, r.calculateSymetry(image(equal), 0),
                                             r.calculateSymetry(image(equal), 1)),
            nullptr);
}

TEST_F(Recognition, CentringAndRingCounts) {
  eShapeRecognition r(nullptr, nullptr);
  eRef<eBitmap> img = image({"##", "##"});
  eRef<eBitmap> copy = pointerKit::bitmap(32, 32);
  EXPECT_EQ(r.processBitmap(img, img), 1.0f);
  // Box 1 x 1 at (0, 0): moved by (31 / 2, 31 / 2) = (15, 15).
  EXPECT_EQ(img->pixels[15 * 32 + 15], 255);
  EXPECT_EQ(img->pixels[16 * 32 + 16], 255);
  EXPECT_EQ(img->pixels[0], 0);
  u8 rings[32];
  r.getAvgDistFromCenter(rings, img);
  EXPECT_EQ(rings[0], 1);  // (16, 16)
  EXPECT_EQ(rings[1], 3);  // (15, 16), (16, 15), (15, 15) at 1.41
  EXPECT_EQ(r.processBitmap(copy, image({})), 1.0f) << "an empty image";
  const float flat = r.processBitmap(copy, image({"", "  #####"}));
  EXPECT_TRUE(std::isinf(flat));
  EXPECT_EQ(copy->pixels[16 * 32 + 14], 255);
  const u8* data = r.makeLearningData(copy->pixels, rings);
  EXPECT_EQ(data[16 * 32 + 14], 255);
  EXPECT_EQ(data[1024 + 1], 3);
}

using RecognitionDeathTest = Recognition;

TEST_F(RecognitionDeathTest, MisuseAndWrongNetworksAreFatal) {
  eRef<eBitmap> img = image({});
  const u8 zero[eShapeRecognition::kInputs] = {};
  const struct {
    const char* name;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"second network", [&] { withNet(img, outputs(0, 1))->deserializeNetwork("misc/nn.bin"); },
       "Cannot deserialize an existing network; please create a new instance"},
      {"no network", [&] { eShapeRecognition(img, img).recognizeShapeTypeNN(zero); },
       "Cannot recognize; the neural network not initialized!"},
      {"wrong inputs", [&] {
         writeFile("misc/nn.bin", eNetworkFile::constant(1000, outputs(0, 1)).bytes());
         eShapeRecognition(img, img).deserializeNetwork("misc/nn.bin");
       }, "'misc/nn.bin': the shape network has 1000 inputs and 11 outputs; it needs 1056 and 11"},
      {"wrong outputs", [&] {
         writeFile("misc/nn.bin", eNetworkFile::constant(1056, {1, 2}).bytes());
         eShapeRecognition(img, img).deserializeNetwork("misc/nn.bin");
       }, "has 1056 inputs and 2 outputs"},
      {"image of 64", [&] {
         eRef<eBitmap> big = pointerKit::bitmap(64, 64);
         eShapeRecognition(big, big).processBitmap(big, big);
       }, "the target image is 64x64 of format 2, not 32x32 PAL8_RGBA8"},
      {"image of another format", [&] {
         eRef<eBitmap> rgba = new eBitmap(32, 32, eBitmap::RGBA8);
         eShapeRecognition(rgba, rgba).classify(1);
       }, "the shape image is 32x32 of format 0"},
  };
  for (const auto& c : cases) EXPECT_DEATH((consoleToStderr(), c.call()), c.message) << c.name;
}

}  // namespace
