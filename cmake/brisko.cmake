# Source discovery for the layered tree.
#   <layer>/**/*.cpp          library code (linked whole into brisko_core)
#   <layer>/**/tests/*.cpp    that layer's GoogleTest program, <layer>_tests
#   testsupport/*.cpp         linked into every test program
# main/main.cpp is the game's entry point and stays out of the core.

# Unity builds: each target's sources compile in batches of up to
# BRISKO_UNITY_BATCH files of one folder, so that the common headers are parsed
# once per batch, while a change to one file rebuilds only its batch and a file
# added or left out moves no other folder's batches. A file that cannot share a
# batch (a name of its own file scope clashing with a neighbour's) is listed with
# brisko_no_unity and the reason, in CMakeLists.txt.
option(BRISKO_UNITY "Compile the core and the test programs in unity batches" ON)
set(BRISKO_UNITY_BATCH 8 CACHE STRING "source files per unity batch")

function(brisko_unity target)
  if(NOT BRISKO_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  get_target_property(sources ${target} SOURCES)
  foreach(src ${sources})
    get_source_file_property(skip ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(skip OR NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    get_filename_component(dir ${src} DIRECTORY)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    string(MAKE_C_IDENTIFIER "${rel}" folder)
    if(NOT DEFINED count_${folder})
      set(count_${folder} 0)
    endif()
    math(EXPR batch "${count_${folder}} / ${BRISKO_UNITY_BATCH}")
    math(EXPR count_${folder} "${count_${folder}} + 1")
    set_source_files_properties(${src} PROPERTIES UNITY_GROUP ${folder}_${batch})
  endforeach()
endfunction()

# Files kept out of the unity batches: brisko_no_unity(<reason> file...), paths
# from the source root; before the targets are made.
function(brisko_no_unity reason)
  foreach(f ${ARGN})
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${f} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

function(brisko_core target)
  set(sources)
  foreach(layer ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/*.cpp ${CMAKE_SOURCE_DIR}/${layer}/*.c)
    list(FILTER found EXCLUDE REGEX "/tests/")
    list(FILTER found EXCLUDE REGEX "/main/main\\.cpp$")
    list(APPEND sources ${found})
  endforeach()
  add_library(${target} OBJECT ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  brisko_unity(${target})
endfunction()

# A test program's own objects (its cases, kits and fixtures) compile without
# optimisation and without libFuzzer's coverage: the code they drive is the
# core's, optimised and covered; the test files compile about three times
# faster at -O0, and no fuzz target links them. The sanitizers stay.
function(brisko_test_options target)
  target_compile_options(${target} PRIVATE -O0)
  if(BRISKO_FUZZ)
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
endfunction()

# Test programs run in shards so that ctest spreads one program over the cores:
# BRISKO_TEST_SHARDS each, or BRISKO_TEST_SHARDS_<layer> for the long ones, which
# also start first (their COST) so that no long shard is left running alone at the
# end, and may run 25 minutes (their end-to-end boots of the game under the
# sanitizers take minutes each on a loaded two-core machine).
set(BRISKO_TEST_SHARDS 4 CACHE STRING "ctest shards per test program")

# A group of a program's suites that share what they set up (a built disc, a
# booted run several tests read) runs as one ctest of its own, `<layer>_tests.<name>`,
# so that no shard sets it up again; the program's shards leave its suites out.
# `cost` is its rough CPU seconds under the sanitizers: the longest start first.
# Call it before brisko_tests(layer).
function(brisko_test_group layer name filter cost)
  set_property(GLOBAL APPEND PROPERTY BRISKO_TEST_GROUPS_${layer} ${name})
  set_property(GLOBAL PROPERTY BRISKO_TEST_GROUP_${layer}_${name} "${filter}")
  set_property(GLOBAL PROPERTY BRISKO_TEST_GROUP_COST_${layer}_${name} ${cost})
endfunction()

function(brisko_tests layer)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${layer}/*.cpp)
  list(FILTER sources INCLUDE REGEX "/tests/[^/]+\\.cpp$")
  if(NOT sources)
    return()
  endif()
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/testsupport/*.cpp)
  add_executable(${layer}_tests ${sources} ${support})
  target_link_libraries(${layer}_tests PRIVATE brisko_core GTest::gtest GTest::gmock)
  target_compile_definitions(${layer}_tests PRIVATE BRISKO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  brisko_unity(${layer}_tests)
  brisko_test_options(${layer}_tests)
  if(BRISKO_PCH)
    target_precompile_headers(${layer}_tests PRIVATE ${BRISKO_TEST_PCH})
  endif()
  set(shards ${BRISKO_TEST_SHARDS})
  set(cost 1)
  set(timeout 600)
  if(DEFINED BRISKO_TEST_SHARDS_${layer})
    set(shards ${BRISKO_TEST_SHARDS_${layer}})
    set(cost ${shards})
    set(timeout 1500)
  endif()
  set(environment "BRISKO_HEADLESS=1;SDL_AUDIODRIVER=dummy;SDL_VIDEODRIVER=dummy")
  get_property(groups GLOBAL PROPERTY BRISKO_TEST_GROUPS_${layer})
  set(grouped "")
  foreach(group ${groups})
    get_property(filter GLOBAL PROPERTY BRISKO_TEST_GROUP_${layer}_${group})
    get_property(groupCost GLOBAL PROPERTY BRISKO_TEST_GROUP_COST_${layer}_${group})
    add_test(NAME ${layer}_tests.${group} COMMAND ${layer}_tests --gtest_filter=${filter})
    set_tests_properties(${layer}_tests.${group} PROPERTIES COST ${groupCost} TIMEOUT 1500
      ENVIRONMENT "${environment}" WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    list(APPEND grouped "${filter}")
  endforeach()
  set(rest "")
  if(grouped)
    list(JOIN grouped ":" others)
    set(rest "--gtest_filter=-${others}")
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${layer}_tests.${i} COMMAND ${layer}_tests ${rest})
    set_tests_properties(${layer}_tests.${i} PROPERTIES COST ${cost} TIMEOUT ${timeout}
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};${environment}"
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  endforeach()
endfunction()
