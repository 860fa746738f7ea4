// shapenetdisc: trains the shape recogniser's network on generated strokes
// and writes it as the compact network file the game reads ("Misc\nn.bin").
//
//   shapenetdisc <network file>
//
// Strokes of the eleven classes come from shapeStrokes on a fixed seed, as
// drawn (also those the recogniser's rules would turn into OTHER: the
// network learns each class whole, the rules still decide); each becomes
// the network's input through the stroke gadget's own functions (rescaled,
// drawn, centred, ring counts, bytes / 255). The network is FANN's standard
// 1056-32-11 with sigmoid units, trained with RPROP from weights drawn after
// a fixed srand, so a run gives the same file on every machine with the same
// FANN. Then held-out strokes of other seeds go through the same path, the
// network and the rules: those the rules keep for their class (as a confusion
// matrix) and every stroke as drawn. The tool prints each class's share
// recognised of both, and the share the rules allow at best; it fails, and
// writes no file, when a class falls under one of its floors.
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

constexpr int kTrainPerClass = 600;
constexpr int kHeldOutPerClass = 50, kAsDrawnPerClass = 200;
constexpr u32 kTrainSeed = 20261216, kHeldOutSeed = 777, kAsDrawnSeed = 31337;
constexpr unsigned kMaxEpochs = 400;
constexpr float kDesiredError = 0.001f;

// Floors in percent of each class recognised: of the strokes the rules keep;
// and of every stroke as drawn, of which the rules let only part of some
// classes stand (the "allow" column), nearly all of which the network should
// take.
constexpr double kKeptFloors[kShapeTypeCount] = {90, 90, 90, 90, 90, 90, 90, 90, 90, 90, 90};
constexpr double kAsDrawnFloors[kShapeTypeCount] = {50, 95, 90, 95, 95, 95, 95, 80, 35, 50, 15};

struct Rules {
  int ratio = 0;
  float xs = 0, ys = 0;
  bool kept = false;
};

struct Set {
  std::vector<float> inputs, outputs;
  std::vector<int> labels;
  std::vector<Rules> rules;
  int count() const { return static_cast<int>(labels.size()); }
  const float* input(int i) const { return &inputs[static_cast<std::size_t>(i) * eShapeRecognition::kInputs]; }
};

// perClass strokes of each class from `seed` (OTHER otherTimes as many);
// with keptOnly, a stroke its class's rules reject is drawn again.
Set samples(u32 seed, int perClass, int otherTimes, bool keptOnly) {
  eRnd::randomSeed = seed;
  shapeStrokes::Featurer featurer;
  Set set;
  std::vector<ePoint2> stroke;
  auto sample = std::make_unique<shapeStrokes::Sample>();
  for (int n = 0; n < otherTimes * perClass; ++n)
    for (int c = 0; c < kShapeTypeCount; ++c) {
      if (n >= perClass && c != OTHER) continue;
      const auto type = static_cast<eShapeType>(c);
      if (keptOnly) {
        if (!shapeStrokes::nextKept(featurer, type, stroke, *sample)) continue;
      } else {
        *sample = featurer.features(shapeStrokes::make(type), type);
      }
      set.inputs.insert(set.inputs.end(), sample->inputs, sample->inputs + eShapeRecognition::kInputs);
      for (int o = 0; o < kShapeTypeCount; ++o) set.outputs.push_back(o == c ? 1.0f : 0.0f);
      set.labels.push_back(c);
      set.rules.push_back({sample->ratio, sample->xs, sample->ys, sample->kept});
    }
  return set;
}

// The recogniser's decision on one sample: the proposal, then the rules.
int decide(fann* ann, const float* inputs, const Rules& rules) {
  const auto proposal =
      eShapeRecognition::proposalOf(fann_run(ann, const_cast<float*>(inputs)), kShapeTypeCount);
  return eShapeRecognition::rulesAccept(proposal, rules.ratio, rules.xs, rules.ys) ? proposal : OTHER;
}

shapeStrokes::Tally tally(fann* ann, const Set& set) {
  shapeStrokes::Tally t;
  for (int i = 0; i < set.count(); ++i) t.add(set.labels[i], decide(ann, set.input(i), set.rules[i]));
  return t;
}

// Names each class under its floor; true when none is.
bool meetsFloors(const shapeStrokes::Tally& t, const double (&floors)[kShapeTypeCount], const char* strokes) {
  const std::vector<int> under = shapeStrokes::underFloors(t, floors);
  for (int c : under)
    std::fprintf(stderr, "shapenetdisc: %s is recognised in %.1f %% of %s, under its floor of %.0f %%\n",
                 shapeTypeName(c), t.percent(c), strokes, floors[c]);
  return under.empty();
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
  const Set train = samples(kTrainSeed, kTrainPerClass, 2, false);
  fann_train_data* data = fann_create_train(static_cast<unsigned>(train.count()), eShapeRecognition::kInputs,
                                            kShapeTypeCount);
  for (int i = 0; i < train.count(); ++i) {
    std::copy_n(train.input(i), eShapeRecognition::kInputs, data->input[i]);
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

  // Held out: strokes of other seeds, those the rules keep (as the network
  // was trained) and every stroke as drawn, of which the rules let "allow"
  // stand as their class at best.
  const Set kept = samples(kHeldOutSeed, kHeldOutPerClass, 1, true);
  const Set drawn = samples(kAsDrawnSeed, kAsDrawnPerClass, 1, false);
  const shapeStrokes::Tally keptTally = tally(ann, kept), drawnTally = tally(ann, drawn);
  int allowed[kShapeTypeCount] = {};
  for (int i = 0; i < drawn.count(); ++i) allowed[drawn.labels[i]] += drawn.rules[i].kept ? 1 : 0;
  std::printf("shapenetdisc: held-out strokes the rules keep (rows: drawn, columns: recognised), then the share\n"
              "recognised of those and of every stroke as drawn, and the share of those the rules allow\n%18s", "");
  for (int c = 0; c < kShapeTypeCount; ++c) std::printf("%4d", c);
  std::printf("     kept  as drawn  allow\n");
  for (int r = 0; r < kShapeTypeCount; ++r) {
    std::printf("%2d %-15s", r, shapeTypeName(r));
    for (int c = 0; c < kShapeTypeCount; ++c) std::printf("%4d", keptTally.counts[r][c]);
    std::printf("  %5.1f %%  %5.1f %%  %5.1f %%\n", keptTally.percent(r), drawnTally.percent(r),
                100.0 * allowed[r] / std::max(1, drawnTally.total(r)));
  }
  const bool keptGood = meetsFloors(keptTally, kKeptFloors, "the strokes the rules keep");
  const bool drawnGood = meetsFloors(drawnTally, kAsDrawnFloors, "the strokes as drawn");
  fann_destroy_train(data);
  const std::vector<u8> bytes = eNetworkFile::ofFann(ann).bytes();
  fann_destroy(ann);
  if (!keptGood || !drawnGood) {
    std::fprintf(stderr, "shapenetdisc: the network is not written\n");
    return 1;
  }
  const std::filesystem::path out = argv[1];
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path());
  std::ofstream file(out, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!file.flush()) {
    std::fprintf(stderr, "shapenetdisc: cannot write '%s'\n", argv[1]);
    return 1;
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("shapenetdisc: wrote '%s' (%zu bytes) in %.1f s\n", argv[1], bytes.size(), seconds);
  return 0;
}
