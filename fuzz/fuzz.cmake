# The fuzz build (BRISKO_FUZZ): clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer over the whole core, in its own build tree.
#   fuzz_<name>   one program per fuzz/targets/<name>.cpp
#   fuzz_seeds    writes every target's seeds and regression inputs
#   fuzz_all      all of them
file(GLOB BRISKO_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/targets/*.cpp)
set(BRISKO_FUZZ_HARNESS ${CMAKE_SOURCE_DIR}/fuzz/harness.cpp)
add_custom_target(fuzz_all)
foreach(src ${BRISKO_FUZZ_TARGETS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(fuzz_${name} ${src} ${BRISKO_FUZZ_HARNESS} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_main.cpp)
  target_link_libraries(fuzz_${name} PRIVATE brisko_core)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_all fuzz_${name})
endforeach()
add_executable(fuzz_seeds ${CMAKE_SOURCE_DIR}/fuzz/seeds_main.cpp ${BRISKO_FUZZ_TARGETS} ${BRISKO_FUZZ_HARNESS})
target_link_libraries(fuzz_seeds PRIVATE brisko_core)
target_compile_definitions(fuzz_seeds PRIVATE BRISKO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(fuzz_all fuzz_seeds)
