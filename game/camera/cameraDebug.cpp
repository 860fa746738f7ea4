#include "game/camera/cameraDebug.h"

#include "engine/scene/eKeyToggles.h"
#include "foundation/platform/gle.h"

namespace {

constexpr int kOverlayKey = ')';
constexpr int kPlotKey = '\\';
constexpr int kPlotPages = 13;

struct Curve {
  const char** name;
  float* data;
};

}  // namespace

bool cameraOverlayShown() { return eisKeyToggled(kOverlayKey); }

bool cameraPlotPage(int page) { return egetKeyToggleCount(kPlotKey) % kPlotPages == page; }

void cameraPlot(eCameraCurve curve, const char* label, float value) {
  static const Curve curves[] = {{&userYName, &userYData}, {&userBName, &userBData}, {&userGName, &userGData},
                                 {&userRName, &userRData}, {&userPName, &userPData}, {&userWName, &userWData},
                                 {&userTName, &userTData}};
  *curves[curve].name = label;
  *curves[curve].data = value;
}
