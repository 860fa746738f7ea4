#include "testsupport/packageRegistration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

void expectPackageClasses(std::span<const eTypeInfo* const> listed, std::span<const char* const> names) {
  std::vector<std::string> got;
  for (const eTypeInfo* t : listed) got.push_back(t->getName());
  bool sameClasses = got.size() == names.size();
  for (const char* name : names) {
    const auto times = std::count(got.begin(), got.end(), name);
    if (times == 1) continue;
    sameClasses = false;
    if (times == 0)
      ADD_FAILURE() << name << ": left out of the package's classes";
    else
      ADD_FAILURE() << name << ": listed " << times << " times";
  }
  for (const std::string& name : got)
    if (std::find_if(names.begin(), names.end(), [&](const char* n) { return name == n; }) == names.end()) {
      sameClasses = false;
      ADD_FAILURE() << name << ": listed, but not one of the package's classes";
    }
  if (!sameClasses) return;
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(got[i], names[i]) << "row " << i << ": " << names[i] << " is listed out of place";
}

void expectFirstCallSum(int (*registration)(), std::span<const char* const> names) {
  u32 sum = 0;
  for (const char* name : names) {
    const eTypeInfo* t = eTypeInfo::getTypeInfoByName(name);
    if (!t) {
      ADD_FAILURE() << name << ": no class of that name is registered";
      return;
    }
    sum += t->uid;
  }
  char expected[64];
  std::snprintf(expected, sizeof expected, "first call %08x, second call 0\\.", sum);
  EXPECT_EXIT(
      {
        const u32 first = static_cast<u32>(registration());
        const int second = registration();
        std::fprintf(stderr, "first call %08x, second call %d.\n", first, second);
        std::exit(0);
      },
      testing::ExitedWithCode(0), expected);
}

}  // namespace testsupport
