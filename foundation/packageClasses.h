// A package's classes as its registration names them, and the registration's
// answer: the wrapping 32-bit sum of their uids (naming every record keeps
// every class linked into the program; nothing reads the sum). A list may
// hold classes of the layers above, read from the package's link; a slot left
// null (the program has no such class) drops out.
//
//   std::vector<const eTypeInfo*> fooClasses() {
//     return packageClasses({&eNode::_TypeInfo, fooPackageLink().emitterType});
//   }
//   return static_cast<int>(classIdSum(fooClasses()));   // in fooRegistration
#pragma once
#include <initializer_list>
#include <span>
#include <vector>

#include "foundation/eTypeInfo.h"

std::vector<const eTypeInfo*> packageClasses(std::initializer_list<const eTypeInfo*> classes);
u32 classIdSum(std::span<const eTypeInfo* const> classes);
