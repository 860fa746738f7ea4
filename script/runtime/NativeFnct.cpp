#include "script/runtime/NativeFnct.h"

#include <cmath>

#include "script/runtime/CompilerLink.h"

void freeNativeMemberTable() {
  _NativeMemberFncts.empty();
  scriptCompilerLink().dropCachedScripts();  // their bytecode holds rows of the table
}

void print_vf(float) {}
void print_vi(int) {}
void print_vz(bool) {}
void print_vs(const eString&) {}
void printF(float) {}
void printI(int) {}
void printZ(bool) {}
void printT(const eString&) {}
void printV2(const float*) {}
void printV3(const float*) {}
void printV4(const float*) {}
void printP2(const float*) {}
void printPl(const float*) {}
void printLn(const float*) {}
void printQ(const float*) {}
void printR(eObject*) {}
void printNL() {}

namespace {

// The mathematical functions, with their plain float types.
float sine(float x) { return std::sin(x); }
float cosine(float x) { return std::cos(x); }
float tangent(float x) { return std::tan(x); }
float arcSine(float x) { return std::asin(x); }
float arcCosine(float x) { return std::acos(x); }
float arcTangent(float x) { return std::atan(x); }
float logarithm(float x) { return std::log(x); }
float exponential(float x) { return std::exp(x); }
float squareRoot(float x) { return std::sqrt(x); }
float absolute(float x) { return std::fabs(x); }

// The row of a function: its types come from its C++ signature.
template <auto Fn>
constexpr NativeFnctDesc entry(const char* name) {
  constexpr u32 code = NativeFnct<Fn>::Shape::signature();
  return {name, NativeFnct<Fn>::thunk, static_cast<int>(code % 25), static_cast<int>(code / 25)};
}

}  // namespace

const NativeFnctDesc _NativeFncts[17] = {
    {"print", nullptr, T_VOID, T_LIST},
    {"println", nullptr, T_VOID, T_LIST},
    entry<print_vf>("printf"),
    entry<print_vi>("printi"),
    entry<print_vz>("printz"),
    entry<print_vs>("prints"),
    entry<sine>("sinf"),
    entry<cosine>("cosf"),
    entry<tangent>("tanf"),
    entry<arcSine>("asinf"),
    entry<arcCosine>("acosf"),
    entry<arcTangent>("atanf"),
    entry<logarithm>("lnf"),
    entry<exponential>("expf"),
    entry<squareRoot>("sqrtf"),
    entry<absolute>("absf"),
    {nullptr, nullptr, 0, 0},
};

const char* const _ParamDescriptions[8] = {"", "g", "ag", "n", "t", "f", "ff", "fff"};
