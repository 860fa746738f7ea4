# The fuzz targets (BRISKO_FUZZ): clang with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer over the whole core; the test programs may share the tree.
#   fuzz_<name>   one program per fuzz/targets/<name>.cpp
#   fuzz_seeds    writes every target's seeds and regression inputs
#   fuzz_all      all of them
# Each target's file and the harness compile once, for its program and for fuzz_seeds.
file(GLOB BRISKO_FUZZ_TARGETS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/fuzz/targets/*.cpp)
add_library(fuzz_harness OBJECT ${CMAKE_SOURCE_DIR}/fuzz/harness.cpp)
target_link_libraries(fuzz_harness PUBLIC brisko_core)
add_custom_target(fuzz_all)
set(objects)
foreach(src ${BRISKO_FUZZ_TARGETS})
  get_filename_component(name ${src} NAME_WE)
  add_library(fuzz_${name}_target OBJECT ${src})
  target_link_libraries(fuzz_${name}_target PUBLIC brisko_core)
  target_compile_definitions(fuzz_${name}_target PRIVATE BRISKO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  list(APPEND objects $<TARGET_OBJECTS:fuzz_${name}_target>)
  add_executable(fuzz_${name} ${CMAKE_SOURCE_DIR}/fuzz/fuzz_main.cpp $<TARGET_OBJECTS:fuzz_${name}_target>
                 $<TARGET_OBJECTS:fuzz_harness>)
  target_link_libraries(fuzz_${name} PRIVATE brisko_core brisko_fonts)
  target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  add_dependencies(fuzz_all fuzz_${name})
endforeach()
add_executable(fuzz_seeds ${CMAKE_SOURCE_DIR}/fuzz/seeds_main.cpp ${objects} $<TARGET_OBJECTS:fuzz_harness>)
target_link_libraries(fuzz_seeds PRIVATE brisko_core brisko_fonts)
add_dependencies(fuzz_all fuzz_seeds)
