#include "foundation/packageClasses.h"

std::vector<const eTypeInfo*> packageClasses(std::initializer_list<const eTypeInfo*> classes) {
  std::vector<const eTypeInfo*> listed;
  for (const eTypeInfo* t : classes)
    if (t) listed.push_back(t);
  return listed;
}

u32 classIdSum(std::span<const eTypeInfo* const> classes) {
  u32 sum = 0;
  for (const eTypeInfo* t : classes) sum += t->uid;
  return sum;
}
