// shapenetdisc: trains the shape recogniser's network on generated strokes
// and writes it as the compact network file the game reads ("Misc\nn.bin").
//
//   shapenetdisc <network file>
//
// Strokes of the eleven classes come from shapeStrokes on a fixed seed; each
// becomes the network's input through the stroke gadget's own functions
// (rescaled, drawn, centred, ring counts, bytes / 255); a stroke whose class
// the recogniser's rules would reject is dropped and another drawn in its
// place (OTHER is always kept: the rules turn anything into OTHER). The network is FANN's standard 1056-32-11
// with sigmoid units, trained with RPROP from weights drawn after a fixed
// srand, so a run gives the same file on every machine with the same FANN.
// Then held-out strokes of another seed go through the same path, the
// network and the rules; the tool prints their confusion matrix and fails
// when a class falls under 90 percent.
#include <floatfann.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <vector>

#include "foundation/eRnd.h"
#include "main/links.h"
#include "minigames/pointer/eNeuralNetwork.h"
#include "minigames/pointer/eShapeStrokes.h"

namespace {

constexpr int kTrainPerClass = 200;
constexpr int kHeldOutPerClass = 50;
constexpr u32 kTrainSeed = 20261216, kHeldOutSeed = 777;
constexpr unsigned kMaxEpochs = 400;
constexpr float kDesiredError = 0.001f;

struct Set {
  std::vector<float> inputs, outputs;
  std::vector<int> labels;
  std::vector<shapeStrokes::Sample> rules;  // ratio and measures only
  int count() const { return static_cast<int>(labels.size()); }
};

Set samples(u32 seed, int perClass, int otherTimes) {
  eRnd::randomSeed = seed;
  shapeStrokes::Featurer featurer;
  Set set;
  std::vector<ePoint2> stroke;
  auto sample = std::make_unique<shapeStrokes::Sample>();
  for (int n = 0; n < otherTimes * perClass; ++n)
    for (int c = 0; c < kShapeTypeCount; ++c) {
      if (n >= perClass && c != OTHER) continue;
      if (!shapeStrokes::nextKept(featurer, static_cast<eShapeType>(c), stroke, *sample)) continue;
      set.inputs.insert(set.inputs.end(), sample->inputs, sample->inputs + eShapeRecognition::kInputs);
      for (int o = 0; o < kShapeTypeCount; ++o) set.outputs.push_back(o == c ? 1.0f : 0.0f);
      set.labels.push_back(c);
      shapeStrokes::Sample r;
      r.ratio = sample->ratio, r.xs = sample->xs, r.ys = sample->ys;
      set.rules.push_back(r);
    }
  return set;
}

// The recogniser's decision on one sample: the proposal, then the rules.
int decide(fann* ann, const float* inputs, const shapeStrokes::Sample& rules) {
  const float* out = fann_run(ann, const_cast<float*>(inputs));
  int best = -1;
  float value = -2.0f;
  for (int o = 0; o < kShapeTypeCount; ++o)
    if (out[o] > value) best = o, value = out[o];
  if (value < eShapeRecognition::kAcceptance) return OTHER;
  if (rules.xs > 1.0f || rules.ys > 1.0f) return OTHER;
  return eShapeRecognition::ruleRejection(static_cast<eShapeType>(best), rules.ratio, rules.xs, rules.ys) ? OTHER
                                                                                                        : best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shapenetdisc <network file>\n");
    return 2;
  }
  installLinks();
  const auto start = std::chrono::steady_clock::now();
  // OTHER, everything the other classes are not, gets twice the strokes.
  const Set train = samples(kTrainSeed, kTrainPerClass, 2);
  fann_train_data* data = fann_create_train(static_cast<unsigned>(train.count()), eShapeRecognition::kInputs,
                                            kShapeTypeCount);
  for (int i = 0; i < train.count(); ++i) {
    std::copy_n(&train.inputs[static_cast<std::size_t>(i) * eShapeRecognition::kInputs], eShapeRecognition::kInputs,
                data->input[i]);
    std::copy_n(&train.outputs[static_cast<std::size_t>(i) * kShapeTypeCount], kShapeTypeCount, data->output[i]);
  }
  fann* ann = fann_create_standard(3, eShapeRecognition::kInputs, 32, kShapeTypeCount);
  fann_set_activation_function_hidden(ann, FANN_SIGMOID);
  fann_set_activation_function_output(ann, FANN_SIGMOID);
  fann_set_training_algorithm(ann, FANN_TRAIN_RPROP);
  std::srand(kTrainSeed);
  fann_randomize_weights(ann, -0.1f, 0.1f);
  fann_train_on_data(ann, data, kMaxEpochs, 0, kDesiredError);
  std::printf("shapenetdisc: %d training strokes, MSE %.5f\n", train.count(), static_cast<double>(fann_get_MSE(ann)));

  const std::vector<u8> bytes = eNetworkFile::ofFann(ann).bytes();
  const std::filesystem::path out = argv[1];
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file.flush()) {
    std::fprintf(stderr, "shapenetdisc: cannot write '%s'\n", argv[1]);
    return 1;
  }

  const Set held = samples(kHeldOutSeed, kHeldOutPerClass, 1);
  int matrix[kShapeTypeCount][kShapeTypeCount] = {};
  for (int i = 0; i < held.count(); ++i)
    ++matrix[held.labels[i]][decide(ann, &held.inputs[static_cast<std::size_t>(i) * eShapeRecognition::kInputs], held.rules[i])];
  std::printf("shapenetdisc: held-out strokes (rows: drawn, columns: recognised)\n%16s", "");
  for (int c = 0; c < kShapeTypeCount; ++c) std::printf("%4d", c);
  std::printf("\n");
  bool good = true;
  for (int r = 0; r < kShapeTypeCount; ++r) {
    int total = 0;
    std::printf("%2d %-13s", r, shapeTypeName(r));
    for (int c = 0; c < kShapeTypeCount; ++c) std::printf("%4d", matrix[r][c]), total += matrix[r][c];
    const double right = total ? 100.0 * matrix[r][r] / total : 0.0;
    std::printf("  %5.1f %%\n", right);
    good = good && right >= 90.0;
  }
  fann_destroy_train(data);
  fann_destroy(ann);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("shapenetdisc: wrote '%s' (%zu bytes) in %.1f s\n", argv[1], bytes.size(), seconds);
  if (!good) std::fprintf(stderr, "shapenetdisc: a class is recognised under 90 percent of the time\n");
  return 0;
}
