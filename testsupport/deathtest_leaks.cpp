// A death-test child ends through exit() on purpose, holding whatever the
// fatal path left allocated: skip the leak scan there. It is slow (the child
// is a copy of the whole test process) and says nothing about the code.
#include <gtest/gtest.h>

extern "C" int __lsan_is_turned_off() { return testing::internal::InDeathTestChild() ? 1 : 0; }
