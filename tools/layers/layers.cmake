# The layer check: every include of every tracked source against the order in
# tools/layers/layers.txt. A small program of its own, without the core.
add_executable(checkLayers ${CMAKE_CURRENT_LIST_DIR}/checkLayers.cpp)
add_test(NAME layers
         COMMAND checkLayers ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR}/layers.txt)
# The check itself, on small trees made in the build folder.
add_test(NAME layers_check
         COMMAND ${CMAKE_COMMAND} -DCHECKER=$<TARGET_FILE:checkLayers>
                 -DWORK=${CMAKE_BINARY_DIR}/layers_check
                 -P ${CMAKE_CURRENT_LIST_DIR}/checkLayers_test.cmake)
