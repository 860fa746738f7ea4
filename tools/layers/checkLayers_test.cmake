# The layer check on small trees: a clean tree passes, and each planted fault
# fails with the file and line named.
#   cmake -DCHECKER=<checkLayers> -DWORK=<scratch folder> -P checkLayers_test.cmake
set(table [[
order: low < mid < top < testsupport
order: mid/a < mid/b < mid
allow: mid/a/allowed.h -> mid/b/b.h
]])
# path|content pairs of the clean tree; every edge points down or sideways.
set(clean
  "low/l.h|"
  "low/tests/lowKit.h|#include \"low/l.h\""
  "mid/a/a.h|#include \"low/l.h\""
  "mid/b/b.h|#include \"mid/a/a.h\"\n#include \"low/tests/lowKit.h\""
  "mid/m.cpp|  #  include \"mid/b/b.h\""
  "mid/c/unnamed.h|#include \"mid/b/b.h\""
  "mid/a/allowed.h|#include \"mid/b/b.h\""
  "mid/a/tests/a_test.cpp|#include \"mid/b/b.h\"\n#include \"testsupport/kit.h\"\nwrite(\"x.ini\", R\"(\n#include \"shared.ini\"\n)\");"
  "testsupport/kit.h|#include \"top/t.h\""
  "top/t.h|#include \"mid/m.h\"\n#include \"mid/a/tests/aKit.h\"")

# Runs the checker on the clean tree plus the files given, with the table
# plus the lines given, and expects its exit code and a line of its output.
function(expect name rc pattern extraTable)
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  foreach(entry ${clean} ${ARGN})
    string(FIND "${entry}" "|" bar)
    string(SUBSTRING "${entry}" 0 ${bar} path)
    math(EXPR bar "${bar} + 1")
    string(SUBSTRING "${entry}" ${bar} -1 text)
    file(WRITE ${dir}/${path} "${text}\n")
  endforeach()
  file(WRITE ${dir}/layers.txt "${table}${extraTable}\n")
  execute_process(COMMAND git init -q WORKING_DIRECTORY ${dir} RESULT_VARIABLE init)
  execute_process(COMMAND git add -A WORKING_DIRECTORY ${dir} RESULT_VARIABLE add)
  execute_process(COMMAND ${CHECKER} ${dir} ${dir}/layers.txt RESULT_VARIABLE got
                  OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT init EQUAL 0 OR NOT add EQUAL 0 OR NOT got EQUAL rc OR NOT "${out}${err}" MATCHES "${pattern}")
    message(SEND_ERROR "${name}: expected exit ${rc} and '${pattern}', got exit ${got}:\n${out}${err}")
  endif()
endfunction()

expect(clean 0 "0 upward, 1 allowed, 0 stale" "")
expect(layer_above 1 "low/bad.cpp:2: includes \"mid/a/a.h\" \\(mid/a\\), which is above" ""
       "low/bad.cpp|#include \"low/l.h\"\n#include \"mid/a/a.h\"")
expect(folder_above 1 "mid/a/bad.h:1: includes \"mid/b/b.h\" \\(mid/b\\), which is above the file's own layer \\(mid/a\\)" ""
       "mid/a/bad.h|#include \"mid/b/b.h\"")
expect(unnamed_folder_above 1 "low/x/bad.h:1: includes \"top/t.h\"" ""
       "low/x/bad.h|#include \"top/t.h\"")
expect(test_above 1 "mid/b/tests/bad_test.cpp:1: includes \"top/t.h\" \\(top\\), which is above the test's own layer" ""
       "mid/b/tests/bad_test.cpp|#include \"top/t.h\"")
expect(test_code 1 "mid/a/bad.h:1: includes \"mid/a/tests/aKit.h\" \\(mid/a\\), which is test code" ""
       "mid/a/bad.h|#include \"mid/a/tests/aKit.h\"")
expect(no_layer 1 "other/x.cpp: belongs to no layer" ""
       "other/x.cpp|#include \"low/l.h\"")
expect(header_of_no_layer 1 "mid/bad.h:1: includes \"gen/x.h\" \\(\\?\\), which names a header of no layer" ""
       "mid/bad.h|#include \"gen/x.h\"")
expect(stale_allowance 1 "layers.txt:4: allowance 'mid/m.cpp -> low/l.h' is no longer needed"
       "allow: mid/m.cpp -> low/l.h")
expect(unknown_layer 2 "not a top-level layer: 'other'" "order: other/a < other")
expect(order_without_its_layer 2 "names the layer itself too" "order: low/a < low/b")
