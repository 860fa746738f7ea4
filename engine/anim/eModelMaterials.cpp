#include "engine/anim/eModelMaterials.h"

namespace {
constinit eModelMaterialsLink installedMaterialsLink{};
}  // namespace

const eModelMaterialsLink& modelMaterialsLink() { return installedMaterialsLink; }
void setModelMaterialsLink(const eModelMaterialsLink& link) { installedMaterialsLink = link; }
