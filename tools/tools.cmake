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
# The shape recogniser's network (tools/shapenetdisc): one file for `make run`
# and the tests, trained again only when the tool or the pointer code it draws
# its strokes and features with changes.
set(BRISKO_SHAPENET ${CMAKE_BINARY_DIR}/generated/shapenet/nn.bin)
file(GLOB BRISKO_SHAPENET_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/minigames/pointer/*.cpp
     ${CMAKE_SOURCE_DIR}/minigames/pointer/*.h)
add_custom_command(OUTPUT ${BRISKO_SHAPENET}
                   COMMAND shapenetdisc ${BRISKO_SHAPENET}
                   DEPENDS ${CMAKE_SOURCE_DIR}/tools/shapenetdisc.cpp ${BRISKO_SHAPENET_SOURCES}
                   COMMENT "Training the shape recogniser's network")
add_custom_target(shapenet ALL DEPENDS ${BRISKO_SHAPENET})
if(TARGET minigames_tests)
  add_dependencies(minigames_tests shapenet)
  target_compile_definitions(minigames_tests PRIVATE BRISKO_SHAPENET="${BRISKO_SHAPENET}")
  # The booted levels' tests boot the game on discs the tools build.
  add_dependencies(minigames_tests brisko sounddisc assetdisc particledisc navidisc flowdisc cameradisc bannerdisc
                   menudisc scoredisc pointerdisc moviedisc)
endif()
if(TARGET bench_shape_recognition)
  add_dependencies(bench_shape_recognition shapenet)
  target_compile_definitions(bench_shape_recognition PRIVATE BRISKO_SHAPENET="${BRISKO_SHAPENET}")
endif()
# The game flow's pictures (tools/flowdisc) join the disc that the tests'
# disc builder (testsupport/discTools.h) makes.
foreach(t ai_tests game_tests minigames_tests bench_level_frame)
  if(TARGET ${t})
    add_dependencies(${t} flowdisc)
  endif()
endforeach()
# The test level's tests also boot the arena, which its own tool writes; the
# boot's end-to-end test (tools/tests/boot_test.cpp) boots the game on the
# disc of the tools "make run" runs for the front end.
if(TARGET tools_tests)
  add_dependencies(tools_tests arenadisc assetdisc cameradisc bannerdisc menudisc moviedisc flowdisc)
endif()
# The playthrough test (tools/tests/playthrough_test.cpp) plays the
# mini-games on the disc "make run" builds, the recogniser's network with it;
# so does the multiplayer sequence's (tools/tests/bootMPTurns_test.cpp).
if(TARGET tools_tests)
  add_dependencies(tools_tests brisko navidisc pointerdisc scoredisc shapenet)
  target_compile_definitions(tools_tests PRIVATE BRISKO_SHAPENET="${BRISKO_SHAPENET}")
endif()
# The music box level's end-to-end test boots the game on a disc with the
# rhythm games' scores, pictures and samples (tools/scoredisc).
if(TARGET minigames_tests)
  add_dependencies(minigames_tests scoredisc)
endif()
# The sketch level's end-to-end test boots the game on a disc with the
# pointer games' pictures (tools/pointerdisc).
if(TARGET minigames_tests)
  add_dependencies(minigames_tests pointerdisc)
endif()
# The mini-game screen's benchmark builds the disc's tutorial models from
# their glTF sources.
if(TARGET bench_minigame_screen)
  target_link_libraries(bench_minigame_screen PRIVATE brisko_assets)
endif()
