// The network file reader: the input stream's 4-byte conversions, files of
// both versions read back to the same network, and every refusal naming the
// file and the position.
#include <gtest/gtest.h>

#include <floatfann.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "foundation/tests/deathTest.h"
#include "minigames/pointer/eNeuralNetwork.h"
#include "minigames/tests/pointerKit.h"

namespace {

struct Network : pointerKit::PointerTest {
  enum Kind { kStandard, kShortcut, kSparse };
  // A small random FANN network, its record and its outputs on 20 inputs.
  static fann* randomNet(Kind kind) {
    fann* ann = kind == kShortcut ? fann_create_shortcut(3, 6, 4, 3)
                : kind == kSparse ? fann_create_sparse(0.5f, 3, 6, 4, 3)
                                  : fann_create_standard(3, 6, 4, 3);
    srand(7);
    fann_randomize_weights(ann, -1.0f, 1.0f);
    fann_set_activation_function_hidden(ann, FANN_SIGMOID_SYMMETRIC);
    fann_set_activation_steepness_output(ann, 0.75f);
    return ann;
  }
  static std::vector<float> runs(fann* ann) {
    std::vector<float> out;
    for (int k = 0; k < 20; ++k) {
      float in[6];
      for (int i = 0; i < 6; ++i) in[i] = static_cast<float>((k * 7 + i * 3) % 11) / 10.0f - 0.3f;
      const float* o = fann_run(ann, in);
      out.insert(out.end(), o, o + fann_get_num_output(ann));
    }
    return out;
  }
  std::vector<float> readBack(const std::vector<u8>& bytes) {
    writeFile("misc/net.bin", bytes);
    eNetworkFile f = eNetworkFile::read("misc/net.bin");
    fann* ann = f.build("misc/net.bin");
    std::vector<float> out = runs(ann);
    fann_destroy(ann);
    return out;
  }
};

TEST_F(Network, ConversionsReadFourLittleEndianBytesEach) {
  writeFile("misc/values.bin", {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0xC0, 0x3F, 3, 0, 0, 0, 9, 9});
  openVorpInputStream("misc/values.bin");
  int d = 0, i = 0;
  unsigned u = 0;
  EXPECT_EQ(vorpFscanf(nullptr, "a=%d\n", &d), 1);
  EXPECT_EQ(vorpFscanf(nullptr, "%i", &i), 1);
  EXPECT_EQ(vorpFscanf(nullptr, "%u", &u), 1);
  EXPECT_EQ(d, 1);
  EXPECT_EQ(i, 1);
  EXPECT_EQ(u, 1u);
  float f = 0;
  EXPECT_EQ(vorpFscanf(nullptr, "(%u, %f) ", &u, &f), 2);
  EXPECT_EQ(u, 2u);
  EXPECT_EQ(f, 1.5f);
  EXPECT_EQ(vorpInputStreamPosition(), 20u);
  EXPECT_EQ(vorpFscanf(nullptr, "no values %s %% %", &u), 0) << "other conversions read nothing";
  EXPECT_EQ(vorpFscanf(nullptr, "%%d", &d), 1) << "the second '%' is looked at too";
  EXPECT_EQ(d, 3);
  char two[2];
  readVorpInputStream(two, 2);
  EXPECT_EQ(two[0], 9);
  closeVorpInputStream();
}

TEST_F(Network, FilesOfBothVersionsRunAsTheNetworkTheyCameFrom) {
  for (Kind kind : {kStandard, kShortcut, kSparse}) {
    const char* name = kind == kShortcut ? "shortcut" : kind == kSparse ? "sparse" : "standard";
    fann* ann = randomNet(kind);
    const std::vector<float> want = runs(ann);
    eNetworkFile f = eNetworkFile::ofFann(ann);
    if (kind == kSparse) EXPECT_LT(f.connections.size(), 6u * 5 + 4 * 3) << "some connections left out";
    EXPECT_EQ(readBack(f.bytes()), want) << name << " 2.0";
    f.version11 = true;  // one activation per layer kind, as FANN 1.1 stored it
    f.hiddenActivation = FANN_SIGMOID_SYMMETRIC;
    f.outputActivation = fann_get_activation_function(ann, 2, 0);
    f.hiddenSteepness = fann_get_activation_steepness(ann, 1, 0);
    f.outputSteepness = 0.75f;
    EXPECT_EQ(readBack(f.bytes()), want) << name << " 1.1";
    fann_destroy(ann);
  }
  eNeuralNetwork net;
  EXPECT_EQ(net.getNumInputs(), 0);
  writeFile("misc/const.bin", eNetworkFile::constant(4, {0.25f, -2.0f}).bytes());
  // Making a network leaves the game's rand sequence as it was going (FANN
  // seeds rand from the clock or /dev/urandom).
  int after[2];
  for (int& a : after) {
    std::srand(11);
    net.createFromFile("misc/const.bin");
    a = std::rand();
  }
  EXPECT_EQ(after[0], after[1]);
  std::vector<u8> trailing = eNetworkFile::constant(4, {0.25f, -2.0f}).bytes();
  trailing.push_back(7);  // what follows the last connection is not read
  writeFile("misc/const.bin", trailing);
  net.createFromFile("misc/const.bin");
  net.createFromFile("misc/const.bin");  // again: the first is dropped
  EXPECT_EQ(net.getNumInputs(), 4);
  EXPECT_EQ(net.getNumOutputs(), 2);
  const float in[4] = {1, 2, 3, 4};
  net.run(in);
  EXPECT_EQ(net.getOutputValues()[0], 0.25f);
  EXPECT_EQ(net.getOutputValues()[1], -2.0f);
}

// A valid small file with one u32 or f32 value replaced, at the byte offset of
// value number `index` (0: num_layers).
std::vector<u8> patched(std::vector<u8> bytes, u32 index, u32 value) {
  std::memcpy(&bytes[13 + 4 * index], &value, 4);
  return bytes;
}
u32 bitsOf(float f) {
  u32 b;
  std::memcpy(&b, &f, 4);
  return b;
}

// What FANN's own reader loads is loaded as it stands: codes beyond the
// known ones, values that are not finite, a full net laid out otherwise than
// FANN lays it out (run by position: the output weighs its first inputs
// whatever neurons the file names).
TEST_F(Network, FilesFannsReaderTakesAreLoaded) {
  const std::vector<u8> good = eNetworkFile::constant(2, {0.5f}).bytes();
  const struct {
    const char* name;
    std::vector<u8> bytes;
    float output;  // NaN: not a number
  } cases[] = {
      {"network type 2", patched(good, 3, 2), 0.5f},
      {"training code 99", patched(good, 5, 99), 0.5f},
      {"error function 9", patched(good, 6, 9), 0.5f},
      {"stop function 9", patched(good, 7, 9), 0.5f},
      {"learning rate infinite", patched(good, 1, bitsOf(INFINITY)), 0.5f},
      {"a weight NaN", patched(good, 49, 0x7FC00000), NAN},
      {"two inputs of three", patched(good, 38, 2), 0.0f},
      {"inputs named out of order", patched(good, 44, 1), 0.5f},
  };
  for (const auto& c : cases) {
    writeFile("misc/net.bin", c.bytes);
    eNeuralNetwork net;
    net.createFromFile("misc/net.bin");
    const float in[2] = {1, 2};
    net.run(in);
    if (std::isnan(c.output))
      EXPECT_TRUE(std::isnan(net.getOutputValues()[0])) << c.name;
    else
      EXPECT_EQ(net.getOutputValues()[0], c.output) << c.name;
  }
}

using NetworkDeathTest = Network;

TEST_F(NetworkDeathTest, BrokenFilesAreRefusedNamingFileAndPosition) {
  // 2 inputs, 1 output: 25 header values, counts 0 and 0, layers 3 and 2,
  // 5 neurons (values 29-43), 3 connections (44-49).
  const std::vector<u8> good = eNetworkFile::constant(2, {0.5f}).bytes();
  ASSERT_EQ(good.size(), 13u + 4 * 50);
  std::vector<u8> cr = good;
  cr[12] = '\r';
  std::vector<u8> shortFile(good.begin(), good.end() - 1);
  // The full net's output neuron weighing 6 neurons from the first: one more
  // than the network has.
  eNetworkFile beyond = eNetworkFile::constant(2, {0.5f});
  beyond.neurons[3].inputs = 6;
  beyond.connections.resize(6);
  const struct {
    const char* name;
    std::vector<u8> bytes;
    const char* message;
  } cases[] = {
      {"carriage return", cr, "'misc/bad.bin': not a network file: the version line is neither .* at byte 0"},
      {"one byte short", shortFile, "misc/bad.bin: reading failure at 209 \\(requested size is 4\\)"},
      {"one layer", patched(good, 0, 1), "1 layers at byte 13"},
      {"sparse, input from own layer", patched(patched(good, 2, bitsOf(0.5f)), 44, 3), "not of an earlier layer at byte 189"},
      {"cascade count", patched(good, 25, 0x40000000), "misc/bad.bin: reading failure at 213 \\(requested size is 4\\)"},
      {"layer count", patched(good, 0, 1000), "reading failure at 213 \\(requested"},
      {"layer without neuron", patched(good, 27, 1), "layer 0 of 1 neurons at byte 121"},
      {"huge layer", patched(good, 27, 0x10000000), "reading failure at 213 \\(requested"},
      {"unknown activation", patched(good, 39, 18), "unknown activation function 18 at byte 169"},
      {"inputs beyond the network", beyond.bytes(), "neuron 3 has 6 inputs where the network reaches 5 at byte 165"},
      {"input from own layer", patched(good, 44, 3), "takes input from neuron 3, not of an earlier layer at byte 189"},
  };
  for (const auto& c : cases) {
    writeFile("misc/bad.bin", c.bytes);
    EXPECT_DEATH(
        {
          consoleToStderr();
          eNeuralNetwork net;
          net.createFromFile("misc/bad.bin");
        },
        c.message)
        << c.name;
  }
  EXPECT_DEATH(
      {
        consoleToStderr();
        eNeuralNetwork net;
        net.run(nullptr);
      },
      "Attempted to run uninitialized network!");
  EXPECT_DEATH(
      {
        writeFile("misc/a.bin", good);
        openVorpInputStream("misc/a.bin");
        openVorpInputStream("misc/a.bin");
      },
      "'misc/a.bin' is still open");
}

}  // namespace
