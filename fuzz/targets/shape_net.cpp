// The shape recogniser's network file "Misc\nn.bin": read and checked, built
// through FANN, run once on a fixed input; then loaded by the recogniser,
// which asks for 1056 inputs and 11 outputs.
#include <floatfann.h>

#include <vector>

#include "fuzz/harness.h"
#include "minigames/pointer/eNeuralNetwork.h"
#include "minigames/pointer/eShapeRecognition.h"

namespace {

void one(fuzz::Input in) {
  fuzz::disc().write("misc/nn.bin", in);
  {
    eNeuralNetwork net;
    net.createFromFile("misc/nn.bin");
    std::vector<float> inputs(static_cast<std::size_t>(net.getNumInputs()), 0.5f);
    net.run(inputs.data());
    FUZZ_CHECK(net.getNumOutputs() > 0);
  }
  eShapeRecognition recognizer(nullptr, nullptr);
  recognizer.deserializeNetwork("misc/nn.bin");
}

void seeds(fuzz::Seeds& out) {
  // The tool's writer: a small FANN network in both versions.
  for (bool shortcut : {false, true}) {
    fann* ann = shortcut ? fann_create_shortcut(3, 5, 4, 3) : fann_create_standard(3, 5, 4, 3);
    eNetworkFile f = eNetworkFile::ofFann(ann);
    out.seed(shortcut ? "shortcut-2.0" : "standard-2.0", f.bytes());
    f.version11 = true;
    out.seed(shortcut ? "shortcut-1.1" : "standard-1.1", f.bytes());
    fann_destroy(ann);
  }
  // Constant nets: a small one, and one the recogniser accepts.
  out.seed("constant-small", eNetworkFile::constant(3, {0.75f, 0.7499f}).bytes());
  out.seed("constant-shapes",
           eNetworkFile::constant(eShapeRecognition::kInputs, std::vector<float>(eShapeRecognition::kOutputs, 0.5f))
               .bytes());
}

}  // namespace

FUZZ_TARGET("shape_net", seeds, one)
