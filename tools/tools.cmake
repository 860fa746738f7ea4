# The asset importer (tools/asset): glTF scenes and PNG pictures turned into
# the engine's records. The disc tools assetdisc and sounddisc, the tools'
# tests and the glTF fuzz target use it; the game never links it.
file(GLOB BRISKO_ASSET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/asset/*.cpp)
add_library(brisko_assets OBJECT ${BRISKO_ASSET_SOURCES})
target_link_libraries(brisko_assets PUBLIC brisko_core)
brisko_unity(brisko_assets)
target_link_libraries(assetdisc PRIVATE brisko_assets)
target_link_libraries(sounddisc PRIVATE brisko_assets)
target_link_libraries(arenadisc PRIVATE brisko_assets)
if(BRISKO_TESTS)
  brisko_tests(tools)
  if(TARGET tools_tests)
    target_link_libraries(tools_tests PRIVATE brisko_assets brisko_fonts)
    # The test level's end-to-end test boots the game on a disc the tools build.
    add_dependencies(tools_tests brisko sounddisc particledisc)
  endif()
endif()
if(BRISKO_FUZZ)
  target_link_libraries(fuzz_gltf_target PUBLIC brisko_assets)
  target_link_libraries(fuzz_gltf PRIVATE brisko_assets)
  target_link_libraries(fuzz_seeds PRIVATE brisko_assets)
endif()
