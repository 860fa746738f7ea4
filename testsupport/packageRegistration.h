// A package registration against the classes it must name, in their order:
//
//   const char* const kEngineClassNames[] = {"eObject", "eRefCounter", ...};
//   testsupport::expectPackageClasses(engineClasses(), kEngineClassNames);
//   testsupport::expectFirstCallSum(engineRegistration, kEngineClassNames);
//
// The first fails once for each class left out of the list, each class
// added to it or listed twice, and each one out of place, naming the class.
// The second runs the registration in a child process (a registration acts
// once per process, and another test may have run it in this one): its first
// call must answer the wrapping 32-bit sum of the identifiers of the named
// classes, as the class registry holds them, and its second call 0.
#pragma once
#include <span>

#include "foundation/eTypeInfo.h"

namespace testsupport {

void expectPackageClasses(std::span<const eTypeInfo* const> listed, std::span<const char* const> names);
void expectFirstCallSum(int (*registration)(), std::span<const char* const> names);

}  // namespace testsupport
