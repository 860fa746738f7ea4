// eNeuralNetwork: one FANN network (float build) read from the compact
// network file, run on float inputs.
//
// The network file is FANN's text configuration with every number stored as
// a 4-byte little-endian value (u32 or f32) and all other text left out,
// except the 13-byte version line at the start: "FANN_FLO_2.0\n" (the values
// in FANN's 2.0 order, below) or "FANN_FLO_1.1\n" (FANN's 1.1 order:
// num_layers, learning_rate, connection_rate, shortcut_connections, hidden
// and output activation function, hidden and output steepness, the layer
// sizes, one input count per neuron, the connections). The 2.0 order:
//
//   num_layers u32, learning_rate f32, connection_rate f32,
//   shortcut_connections u32, learning_momentum f32, training_algorithm u32,
//   train_error_function u32, train_stop_function u32,
//   cascade_output_change_fraction, quickprop_decay, quickprop_mu,
//   rprop_increase_factor, rprop_decrease_factor, rprop_delta_min,
//   rprop_delta_max, rprop_delta_zero f32, cascade_output_stagnation_epochs
//   u32, cascade_candidate_change_fraction f32,
//   cascade_candidate_stagnation_epochs, cascade_max_out_epochs,
//   cascade_max_cand_epochs, cascade_num_candidate_groups u32,
//   bit_fail_limit, cascade_candidate_limit, cascade_weight_multiplier f32,
//   cascade activation functions (count u32, then u32 each), cascade
//   steepnesses (count u32, then f32 each), the layer sizes (num_layers u32,
//   bias neurons counted), per neuron (inputs u32, activation u32, steepness
//   f32), per connection (neuron index u32, weight f32).
//
// The file is read whole through the input stream into one eNetworkFile and
// checked before anything is allocated for its arrays or FANN is called;
// what FANN's own reader loads is loaded (codes and values as they stand),
// and only what would take an index or a read out of the network is fatal,
// naming the file and the byte position: a version line of neither form,
// fewer than 2 layers, a layer without a neuron besides its bias, a count
// that exceeds the bytes left, an unknown activation function, a connection
// to a neuron not in an earlier layer, and in a full net (connection rate 1
// or more, which FANN runs by position) a neuron with more inputs than the
// neurons from the first one it weighs to the network's last. Bytes after
// the last connection are not read. The network is then made with FANN's
// public creation calls and given, neuron by neuron, the connections its
// file lists.
//
//   eNeuralNetwork net;
//   net.createFromFile("misc/nn.bin");
//   net.run(inputs);                      // net.getNumInputs() floats
//   const float* out = net.getOutputValues();
#pragma once
#include <cstdio>
#include <vector>

#include "foundation/eString.h"
#include "sdk/types.h"

struct fann;

// ---- The input stream: one current stream, read by the network reader ----

// Opens `path` (eFS::loadFile) as the current stream at position 0. Opening
// while a stream is open is misuse.
void openVorpInputStream(const char* path);
// Frees the current stream; then there is none.
void closeVorpInputStream();
// n bytes to dst; fatal "%s: reading failure at %i (requested size is %i)."
// when fewer are left.
void readVorpInputStream(void* dst, u32 n);
// Reads one 4-byte little-endian value per conversion of the format: %d, %i
// and %u store through an int pointer, %f through a float pointer; '%' with
// anything else reads nothing and takes no argument (in "%%d" the second '%'
// is looked at in turn and reads a value); the rest of the format is not
// matched. The file is ignored. Returns the number of values read.
int vorpFscanf(FILE* file, const char* format, ...);
// The current stream's position and bytes left (0 when none is open).
u32 vorpInputStreamPosition();
u32 vorpInputStreamLeft();

// ---- The checked record of a network file ----

struct eNetworkFile {
  static constexpr const char kVersion20[] = "FANN_FLO_2.0\n";
  static constexpr const char kVersion11[] = "FANN_FLO_1.1\n";
  static constexpr u32 kVersionLength = 13;

  struct Neuron {
    u32 inputs = 0;
    u32 activation = 0;
    float steepness = 0.0f;
  };
  struct Connection {
    u32 from = 0;
    float weight = 0.0f;
  };

  bool version11 = false;
  u32 numLayers = 0;
  float learningRate = 0.7f, connectionRate = 1.0f;
  u32 shortcut = 0;
  // 2.0 only.
  float learningMomentum = 0.0f;
  u32 trainingAlgorithm = 2, trainErrorFunction = 1, trainStopFunction = 0;
  float cascadeOutputChangeFraction = 0.01f, quickpropDecay = -0.0001f, quickpropMu = 1.75f;
  float rpropIncreaseFactor = 1.2f, rpropDecreaseFactor = 0.5f, rpropDeltaMin = 0.0f, rpropDeltaMax = 50.0f,
        rpropDeltaZero = 0.1f;
  u32 cascadeOutputStagnationEpochs = 12;
  float cascadeCandidateChangeFraction = 0.01f;
  u32 cascadeCandidateStagnationEpochs = 12, cascadeMaxOutEpochs = 150, cascadeMaxCandEpochs = 150,
      cascadeNumCandidateGroups = 2;
  float bitFailLimit = 0.35f, cascadeCandidateLimit = 1000.0f, cascadeWeightMultiplier = 0.4f;
  std::vector<u32> cascadeActivations;
  std::vector<float> cascadeSteepnesses;
  // 1.1 only: the hidden and the output layers' functions and steepnesses.
  u32 hiddenActivation = 3, outputActivation = 3;
  float hiddenSteepness = 0.5f, outputSteepness = 0.5f;

  std::vector<u32> layerSizes;  // bias neurons counted
  std::vector<Neuron> neurons;
  std::vector<Connection> connections;

  // Reads and checks the file (fatal on any fault, see above).
  static eNetworkFile read(const char* path);
  // The record of a FANN network, through FANN's getters (2.0 form).
  static eNetworkFile ofFann(fann* ann);
  // A two-layer network of `inputs` inputs whose outputs are the constants
  // given, whatever the inputs: input weights 0, bias weights the constants,
  // linear outputs of steepness 1.
  static eNetworkFile constant(u32 inputs, const std::vector<float>& outputs);
  // The file's bytes in the record's version.
  std::vector<u8> bytes() const;
  // A FANN network of exactly these values; fatal, naming `name`, when FANN
  // makes none.
  fann* build(const char* name) const;
};

// ---- The network ----

class eNeuralNetwork {
 public:
  eNeuralNetwork() = default;
  ~eNeuralNetwork();
  eNeuralNetwork(const eNeuralNetwork&) = delete;
  eNeuralNetwork& operator=(const eNeuralNetwork&) = delete;

  // Drops the previous network, then reads and builds the file's.
  void createFromFile(const char* path);
  // Fatal "Attempted to run uninitialized network!" without a network.
  void run(const float* inputs);
  const float* getOutputValues() const { return outputs.data(); }
  int getNumInputs() const;
  int getNumOutputs() const;

 private:
  void destroy();
  fann* ann = nullptr;
  std::vector<float> outputs;
};
