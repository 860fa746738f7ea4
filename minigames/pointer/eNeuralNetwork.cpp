#include "minigames/pointer/eNeuralNetwork.h"

#include <floatfann.h>

#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <string>

#include "foundation/eFS.h"
#include "foundation/errors.h"
#include "sdk/host/host.h"

// ---- The input stream ----

namespace {

struct InputStream {
  u32 size = 0;
  u32 position = 0;
  u8* data = nullptr;
  std::string name;
  bool open = false;
};

InputStream& stream() {
  static InputStream s;
  return s;
}

u32 le32(const u8* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<u32>(p[3]) << 24; }

}  // namespace

void openVorpInputStream(const char* path) {
  InputStream& s = stream();
  if (s.open) host::misuse("openVorpInputStream('%s'): '%s' is still open", path, s.name.c_str());
  u32 size = 0;
  void* data = eFS::loadFile(path, size, 0);
  s.data = static_cast<u8*>(data);
  s.size = size;
  s.position = 0;
  s.name = path;
  s.open = true;
}

void closeVorpInputStream() {
  InputStream& s = stream();
  eFS::freeBuffer(s.data);
  s = InputStream();
}

void readVorpInputStream(void* dst, u32 n) {
  InputStream& s = stream();
  if (!s.open) host::misuse("readVorpInputStream(): no stream is open");
  if (n > s.size - s.position)
    errorf("%s: reading failure at %i (requested size is %i).", s.name.c_str(), static_cast<int>(s.position),
           static_cast<int>(n));
  std::memcpy(dst, s.data + s.position, n);
  s.position += n;
}

u32 vorpInputStreamPosition() { return stream().position; }
u32 vorpInputStreamLeft() { return stream().size - stream().position; }

int vorpFscanf(FILE*, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int read = 0;
  // Every '%' is looked at, also one that follows another.
  for (const char* c = format; *c; ++c) {
    if (*c != '%') continue;
    const char kind = c[1];
    if (kind == 'd' || kind == 'i' || kind == 'u' || kind == 'f') {
      u8 b[4];
      readVorpInputStream(b, 4);
      const u32 v = le32(b);
      if (kind == 'f')
        std::memcpy(va_arg(args, float*), &v, 4);
      else
        std::memcpy(va_arg(args, int*), &v, 4);
      ++read;
    }
  }
  va_end(args);
  return read;
}

// ---- The record, both directions ----

namespace {

constexpr u32 kLastActivation = FANN_COS;

// Reads through the stream, checking as it goes; or appends the values.
class NetIo {
 public:
  explicit NetIo(const char* name) : name(name), loading(true) {}
  explicit NetIo(std::vector<u8>& out) : out(&out), loading(false) {}
  bool isLoading() const { return loading; }

  void u(u32& v, const char* format) {
    if (loading)
      vorpFscanf(nullptr, format, &v);
    else
      put(v);
  }
  void f(float& v, const char* format) {
    if (loading) return void(vorpFscanf(nullptr, format, &v));
    u32 bits;
    std::memcpy(&bits, &v, 4);
    put(bits);
  }
  // A code no greater than `last`.
  void code(u32& v, const char* format, u32 last, const char* what) {
    const u32 at = loading ? vorpInputStreamPosition() : 0;
    u(v, format);
    if (loading && v > last) refuse(at, "unknown %s %u", what, v);
  }
  // Room for count values of `each` bytes in what is left; then the array
  // may be sized.
  // The refusal is the stream's own, at the value that reading on would
  // fail at (all values are 4 bytes).
  void room(unsigned long long count, u32 each) {
    const u32 left = vorpInputStreamLeft();
    if (loading && count * each > left)
      errorf("%s: reading failure at %i (requested size is %i).", name,
             static_cast<int>(vorpInputStreamPosition() + left / 4 * 4), 4);
  }
  template <class T>
  void array(std::vector<T>& v, u32 count) {
    room(count, 4);
    if (loading) v.assign(count, T());
  }
  [[noreturn]] __attribute__((format(printf, 3, 4))) void refuse(u32 at, const char* format, ...) {
    char what[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    errorf("'%s': not a network file: %s at byte %u.", name, what, at);
  }

  const char* name = "";

 private:
  void put(u32 v) {
    for (int i = 0; i < 4; ++i) out->push_back(static_cast<u8>(v >> 8 * i));
  }
  std::vector<u8>* out = nullptr;
  bool loading;
};

// Where a layer's neurons start; layers as stored (bias counted).
std::vector<u32> firstNeurons(const std::vector<u32>& sizes) {
  std::vector<u32> first(sizes.size() + 1, 0);
  for (std::size_t l = 0; l < sizes.size(); ++l) first[l + 1] = first[l] + sizes[l];
  return first;
}

template <class Io>
void transfer(eNetworkFile& n, Io& io) {
  const bool v11 = n.version11;
  io.u(n.numLayers, "num_layers=%u\n");
  if (io.isLoading() && n.numLayers < 2) io.refuse(13, "%u layers", n.numLayers);
  io.f(n.learningRate, "learning_rate=%f\n");
  io.f(n.connectionRate, "connection_rate=%f\n");
  // FANN runs a full network (rate 1 or more) by position: each neuron
  // weighs as many neurons as it has inputs, from the first of the layer
  // before (of the input layer in a shortcut net), whatever its file lists.
  const bool full = n.connectionRate >= 1.0f;
  io.u(n.shortcut, v11 ? "shortcut_connections=%u\n" : "network_type=%u\n");
  if (v11) {
    io.code(n.hiddenActivation, "activation_function_hidden=%u\n", kLastActivation, "activation function");
    io.code(n.outputActivation, "activation_function_output=%u\n", kLastActivation, "activation function");
    io.f(n.hiddenSteepness, "activation_steepness_hidden=%f\n");
    io.f(n.outputSteepness, "activation_steepness_output=%f\n");
  } else {
    io.f(n.learningMomentum, "learning_momentum=%f\n");
    io.u(n.trainingAlgorithm, "training_algorithm=%u\n");
    io.u(n.trainErrorFunction, "train_error_function=%u\n");
    io.u(n.trainStopFunction, "train_stop_function=%u\n");
    io.f(n.cascadeOutputChangeFraction, "cascade_output_change_fraction=%f\n");
    io.f(n.quickpropDecay, "quickprop_decay=%f\n");
    io.f(n.quickpropMu, "quickprop_mu=%f\n");
    io.f(n.rpropIncreaseFactor, "rprop_increase_factor=%f\n");
    io.f(n.rpropDecreaseFactor, "rprop_decrease_factor=%f\n");
    io.f(n.rpropDeltaMin, "rprop_delta_min=%f\n");
    io.f(n.rpropDeltaMax, "rprop_delta_max=%f\n");
    io.f(n.rpropDeltaZero, "rprop_delta_zero=%f\n");
    io.u(n.cascadeOutputStagnationEpochs, "cascade_output_stagnation_epochs=%u\n");
    io.f(n.cascadeCandidateChangeFraction, "cascade_candidate_change_fraction=%f\n");
    io.u(n.cascadeCandidateStagnationEpochs, "cascade_candidate_stagnation_epochs=%u\n");
    io.u(n.cascadeMaxOutEpochs, "cascade_max_out_epochs=%u\n");
    io.u(n.cascadeMaxCandEpochs, "cascade_max_cand_epochs=%u\n");
    io.u(n.cascadeNumCandidateGroups, "cascade_num_candidate_groups=%u\n");
    io.f(n.bitFailLimit, "bit_fail_limit=%f\n");
    io.f(n.cascadeCandidateLimit, "cascade_candidate_limit=%f\n");
    io.f(n.cascadeWeightMultiplier, "cascade_weight_multiplier=%f\n");
    u32 count = static_cast<u32>(n.cascadeActivations.size());
    io.u(count, "cascade_activation_functions_count=%u\n");
    io.array(n.cascadeActivations, count);
    for (u32& a : n.cascadeActivations) io.code(a, "%u ", kLastActivation, "activation function");
    count = static_cast<u32>(n.cascadeSteepnesses.size());
    io.u(count, "cascade_activation_steepnesses_count=%u\n");
    io.array(n.cascadeSteepnesses, count);
    for (float& s : n.cascadeSteepnesses) io.f(s, "%f ");
  }

  io.array(n.layerSizes, n.numLayers);
  unsigned long long total = 0;
  for (u32 l = 0; l < n.numLayers; ++l) {
    const u32 at = io.isLoading() ? vorpInputStreamPosition() : 0;
    io.u(n.layerSizes[l], "%u ");
    // Every layer has a neuron besides its bias neuron.
    const u32 least = l == 0 || !n.shortcut ? 2 : 1;
    if (io.isLoading() && n.layerSizes[l] < least) io.refuse(at, "layer %u of %u neurons", l, n.layerSizes[l]);
    total += n.layerSizes[l];
  }
  io.room(total, v11 ? 4 : 12);
  if (io.isLoading()) n.neurons.assign(total, eNetworkFile::Neuron());
  const std::vector<u32> first = firstNeurons(n.layerSizes);
  unsigned long long connections = 0;
  for (u32 l = 0, k = 0; l < n.numLayers; ++l)
    for (u32 j = 0; j < n.layerSizes[l]; ++j, ++k) {
      eNetworkFile::Neuron& neuron = n.neurons[k];
      const u32 at = io.isLoading() ? vorpInputStreamPosition() : 0;
      if (v11) {
        io.u(neuron.inputs, "%u ");
        if (io.isLoading() && l > 0) {
          const bool out = l + 1 == n.numLayers;
          neuron.activation = out ? n.outputActivation : n.hiddenActivation;
          neuron.steepness = out ? n.outputSteepness : n.hiddenSteepness;
        }
      } else {
        io.u(neuron.inputs, "(%u, ");
        io.code(neuron.activation, "%u, ", kLastActivation, "activation function");
        io.f(neuron.steepness, "%f) ");
      }
      const u32 reach = l == 0 ? 0 : first.back() - (n.shortcut ? 0 : first[l - 1]);
      if (io.isLoading() && full && l > 0 && neuron.inputs > reach)
        io.refuse(at, "neuron %u has %u inputs where the network reaches %u", k, neuron.inputs, reach);
      connections += neuron.inputs;
    }
  io.room(connections, 8);
  if (io.isLoading()) n.connections.assign(connections, eNetworkFile::Connection());
  for (u32 l = 0, k = 0, c = 0; l < n.numLayers; ++l)
    for (u32 j = 0; j < n.layerSizes[l]; ++j, ++k) {
      for (u32 i = 0; i < n.neurons[k].inputs; ++i, ++c) {
        eNetworkFile::Connection& con = n.connections[c];
        const u32 at = io.isLoading() ? vorpInputStreamPosition() : 0;
        io.u(con.from, "(%u, ");
        io.f(con.weight, "%f) ");
        if (!io.isLoading()) continue;
        if (con.from >= first[l])
          io.refuse(at, "neuron %u of layer %u takes input from neuron %u, not of an earlier layer", k, l, con.from);
      }
    }
}

// Closes the stream however the read ends.
struct OpenStream {
  explicit OpenStream(const char* path) { openVorpInputStream(path); }
  ~OpenStream() { closeVorpInputStream(); }
};

}  // namespace

eNetworkFile eNetworkFile::read(const char* path) {
  OpenStream open(path);
  char version[kVersionLength];
  readVorpInputStream(version, kVersionLength);
  eNetworkFile n;
  NetIo io(path);
  if (std::memcmp(version, kVersion20, kVersionLength) == 0)
    n.version11 = false;
  else if (std::memcmp(version, kVersion11, kVersionLength) == 0)
    n.version11 = true;
  else
    io.refuse(0, "the version line is neither \"FANN_FLO_2.0\" nor \"FANN_FLO_1.1\"");
  transfer(n, io);
  return n;
}

std::vector<u8> eNetworkFile::bytes() const {
  std::vector<u8> out(version11 ? kVersion11 : kVersion20, (version11 ? kVersion11 : kVersion20) + kVersionLength);
  NetIo io(out);
  transfer(const_cast<eNetworkFile&>(*this), io);  // writing changes nothing
  return out;
}

eNetworkFile eNetworkFile::ofFann(fann* ann) {
  eNetworkFile n;
  n.numLayers = fann_get_num_layers(ann);
  n.learningRate = fann_get_learning_rate(ann);
  n.connectionRate = fann_get_connection_rate(ann);
  n.shortcut = fann_get_network_type(ann) == FANN_NETTYPE_SHORTCUT ? 1 : 0;
  n.learningMomentum = fann_get_learning_momentum(ann);
  n.trainingAlgorithm = fann_get_training_algorithm(ann);
  n.trainErrorFunction = fann_get_train_error_function(ann);
  n.trainStopFunction = fann_get_train_stop_function(ann);
  n.cascadeOutputChangeFraction = fann_get_cascade_output_change_fraction(ann);
  n.quickpropDecay = fann_get_quickprop_decay(ann);
  n.quickpropMu = fann_get_quickprop_mu(ann);
  n.rpropIncreaseFactor = fann_get_rprop_increase_factor(ann);
  n.rpropDecreaseFactor = fann_get_rprop_decrease_factor(ann);
  n.rpropDeltaMin = fann_get_rprop_delta_min(ann);
  n.rpropDeltaMax = fann_get_rprop_delta_max(ann);
  n.rpropDeltaZero = fann_get_rprop_delta_zero(ann);
  n.cascadeOutputStagnationEpochs = fann_get_cascade_output_stagnation_epochs(ann);
  n.cascadeCandidateChangeFraction = fann_get_cascade_candidate_change_fraction(ann);
  n.cascadeCandidateStagnationEpochs = fann_get_cascade_candidate_stagnation_epochs(ann);
  n.cascadeMaxOutEpochs = fann_get_cascade_max_out_epochs(ann);
  n.cascadeMaxCandEpochs = fann_get_cascade_max_cand_epochs(ann);
  n.cascadeNumCandidateGroups = fann_get_cascade_num_candidate_groups(ann);
  n.bitFailLimit = fann_get_bit_fail_limit(ann);
  n.cascadeCandidateLimit = fann_get_cascade_candidate_limit(ann);
  n.cascadeWeightMultiplier = fann_get_cascade_weight_multiplier(ann);
  const enum fann_activationfunc_enum* acts = fann_get_cascade_activation_functions(ann);
  n.cascadeActivations.assign(acts, acts + fann_get_cascade_activation_functions_count(ann));
  const fann_type* steep = fann_get_cascade_activation_steepnesses(ann);
  n.cascadeSteepnesses.assign(steep, steep + fann_get_cascade_activation_steepnesses_count(ann));

  // The layers as FANN stores them (fann_get_bias_array leaves out the
  // output layer's bias neuron, which FANN's own file counts).
  for (fann_layer* l = ann->first_layer; l != ann->last_layer; ++l)
    n.layerSizes.push_back(static_cast<u32>(l->last_neuron - l->first_neuron));
  std::vector<fann_connection> cons(fann_get_total_connections(ann));
  fann_get_connection_array(ann, cons.data());
  const std::vector<u32> first = firstNeurons(n.layerSizes);
  n.neurons.resize(first.back());
  for (u32 l = 1; l < n.numLayers; ++l)
    for (u32 j = 0; j < n.layerSizes[l]; ++j) {
      Neuron& neuron = n.neurons[first[l] + j];
      neuron.activation = static_cast<u32>(fann_get_activation_function(ann, static_cast<int>(l), static_cast<int>(j)));
      neuron.steepness = fann_get_activation_steepness(ann, static_cast<int>(l), static_cast<int>(j));
    }
  for (const fann_connection& c : cons) {
    ++n.neurons[c.to_neuron].inputs;
    n.connections.push_back({c.from_neuron, c.weight});
  }
  return n;
}

eNetworkFile eNetworkFile::constant(u32 inputs, const std::vector<float>& outputs) {
  eNetworkFile n;
  n.numLayers = 2;
  n.layerSizes = {inputs + 1, static_cast<u32>(outputs.size()) + 1};
  n.neurons.resize(inputs + 1 + outputs.size() + 1);
  for (std::size_t o = 0; o < outputs.size(); ++o) {
    n.neurons[inputs + 1 + o] = {inputs + 1, FANN_LINEAR, 1.0f};
    for (u32 i = 0; i < inputs; ++i) n.connections.push_back({i, 0.0f});
    n.connections.push_back({inputs, outputs[o]});  // the bias neuron
  }
  return n;
}

fann* eNetworkFile::build(const char* name) const {
  std::vector<unsigned> sizes(layerSizes.begin(), layerSizes.end());
  for (u32 l = 0; l < numLayers; ++l)
    if (l == 0 || !shortcut) --sizes[l];
  // FANN seeds the C library's rand from the clock or /dev/urandom when it
  // makes a network; the game's own users of rand (the flock's spread) must
  // see the same sequence run after run, so the sequence goes on from where
  // the game had it.
  const unsigned next = static_cast<unsigned>(std::rand());
  fann* ann = shortcut ? fann_create_shortcut_array(numLayers, sizes.data())
                       : fann_create_standard_array(numLayers, sizes.data());
  std::srand(next);
  if (!ann) errorf("'%s': FANN made no network of these %u layers.", name, numLayers);
  fann_set_learning_rate(ann, learningRate);
  if (!version11) {
    fann_set_learning_momentum(ann, learningMomentum);
    fann_set_training_algorithm(ann, static_cast<fann_train_enum>(trainingAlgorithm));
    fann_set_train_error_function(ann, static_cast<fann_errorfunc_enum>(trainErrorFunction));
    fann_set_train_stop_function(ann, static_cast<fann_stopfunc_enum>(trainStopFunction));
    fann_set_cascade_output_change_fraction(ann, cascadeOutputChangeFraction);
    fann_set_quickprop_decay(ann, quickpropDecay);
    fann_set_quickprop_mu(ann, quickpropMu);
    fann_set_rprop_increase_factor(ann, rpropIncreaseFactor);
    fann_set_rprop_decrease_factor(ann, rpropDecreaseFactor);
    fann_set_rprop_delta_min(ann, rpropDeltaMin);
    fann_set_rprop_delta_max(ann, rpropDeltaMax);
    fann_set_rprop_delta_zero(ann, rpropDeltaZero);
    fann_set_cascade_output_stagnation_epochs(ann, cascadeOutputStagnationEpochs);
    fann_set_cascade_candidate_change_fraction(ann, cascadeCandidateChangeFraction);
    fann_set_cascade_candidate_stagnation_epochs(ann, cascadeCandidateStagnationEpochs);
    fann_set_cascade_max_out_epochs(ann, cascadeMaxOutEpochs);
    fann_set_cascade_max_cand_epochs(ann, cascadeMaxCandEpochs);
    fann_set_cascade_num_candidate_groups(ann, cascadeNumCandidateGroups);
    fann_set_bit_fail_limit(ann, bitFailLimit);
    fann_set_cascade_candidate_limit(ann, cascadeCandidateLimit);
    fann_set_cascade_weight_multiplier(ann, cascadeWeightMultiplier);
    if (!cascadeActivations.empty()) {
      std::vector<fann_activationfunc_enum> acts;
      for (u32 a : cascadeActivations) acts.push_back(static_cast<fann_activationfunc_enum>(a));
      fann_set_cascade_activation_functions(ann, acts.data(), static_cast<unsigned>(acts.size()));
    }
    if (!cascadeSteepnesses.empty())
      fann_set_cascade_activation_steepnesses(ann, const_cast<fann_type*>(cascadeSteepnesses.data()),
                                              static_cast<unsigned>(cascadeSteepnesses.size()));
  }
  // The neurons as made, their connections those of the file, in its order,
  // as FANN's own reader lays them out for a network of any rate.
  fann_neuron* base = ann->first_layer->first_neuron;
  if (static_cast<std::size_t>(ann->last_layer[-1].last_neuron - base) != neurons.size()) {
    fann_destroy(ann);
    errorf("'%s': FANN made another number of neurons than the file's %zu.", name, neurons.size());
  }
  std::free(ann->weights);
  std::free(ann->connections);
  ann->total_connections = ann->total_connections_allocated = static_cast<unsigned>(connections.size());
  ann->weights = static_cast<fann_type*>(std::calloc(connections.size() + 1, sizeof(fann_type)));
  ann->connections = static_cast<fann_neuron**>(std::calloc(connections.size() + 1, sizeof(fann_neuron*)));
  ann->connection_rate = connectionRate;
  unsigned c = 0;
  for (std::size_t k = 0; k < neurons.size(); ++k) {
    base[k].first_con = c;
    base[k].last_con = c + neurons[k].inputs;
    for (u32 i = 0; i < neurons[k].inputs; ++i, ++c) {
      ann->connections[c] = base + connections[c].from;
      ann->weights[c] = connections[c].weight;
    }
    if (k >= layerSizes[0]) {  // the input layer's values are never used
      base[k].activation_function = static_cast<fann_activationfunc_enum>(neurons[k].activation);
      base[k].activation_steepness = neurons[k].steepness;
    }
  }
  return ann;
}

// ---- The network ----

eNeuralNetwork::~eNeuralNetwork() { destroy(); }

void eNeuralNetwork::destroy() {
  if (ann) fann_destroy(ann);
  ann = nullptr;
  outputs.clear();
}

void eNeuralNetwork::createFromFile(const char* path) {
  destroy();
  const eNetworkFile file = eNetworkFile::read(path);
  ann = file.build(path);
  outputs.assign(fann_get_num_output(ann), 0.0f);
}

void eNeuralNetwork::run(const float* inputs) {
  if (!ann || outputs.empty()) errorf("Attempted to run uninitialized network!");
  const fann_type* out = fann_run(ann, const_cast<fann_type*>(inputs));
  std::memcpy(outputs.data(), out, outputs.size() * sizeof(float));
}

int eNeuralNetwork::getNumInputs() const { return ann ? static_cast<int>(fann_get_num_input(ann)) : 0; }
int eNeuralNetwork::getNumOutputs() const { return ann ? static_cast<int>(fann_get_num_output(ann)) : 0; }
