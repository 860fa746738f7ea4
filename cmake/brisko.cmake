# Source discovery for the layered tree.
#   <layer>/**/*.cpp          library code (linked whole into brisko_core)
#   <layer>/**/tests/*.cpp    that layer's GoogleTest program, <layer>_tests
#   testsupport/*.cpp         linked into every test program
# app/main.cpp is the game's entry point and stays out of the core.

function(brisko_core target)
  set(sources)
  foreach(layer ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/*.cpp ${CMAKE_SOURCE_DIR}/${layer}/*.c)
    list(FILTER found EXCLUDE REGEX "/tests/")
    list(FILTER found EXCLUDE REGEX "/app/main\\.cpp$")
    list(APPEND sources ${found})
  endforeach()
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# Test programs run in shards so that ctest spreads one program over the cores.
set(BRISKO_TEST_SHARDS 4 CACHE STRING "ctest shards per test program")

function(brisko_tests layer)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/*/tests/*.cpp
       ${CMAKE_SOURCE_DIR}/${layer}/tests/*.cpp)
  if(NOT sources)
    return()
  endif()
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/testsupport/*.cpp)
  add_executable(${layer}_tests ${sources} ${support})
  target_link_libraries(${layer}_tests PRIVATE brisko_core GTest::gtest GTest::gmock)
  target_compile_definitions(${layer}_tests PRIVATE BRISKO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  math(EXPR last "${BRISKO_TEST_SHARDS} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${layer}_tests.${i} COMMAND ${layer}_tests)
    set_tests_properties(${layer}_tests.${i} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${BRISKO_TEST_SHARDS};GTEST_SHARD_INDEX=${i};BRISKO_HEADLESS=1;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy"
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endforeach()
endfunction()
