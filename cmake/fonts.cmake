# The built-in fonts (see tools/fontdisc.cpp): the typefaces are found when
# configuring, fontdisc bakes the four archives and builtInFonts.cpp into
# <build>/generated/fonts, and brisko_fonts compiles that source, which builds
# the archives in with .incbin and hands them to ui/text at start-up.
# fontdisc rewrites nothing that did not change, so a rebuilt core relinks the
# tool but recompiles no font.
set(BRISKO_DEJAVU_DIRS /usr/share/fonts/truetype/dejavu /usr/share/fonts/dejavu /usr/local/share/fonts)
foreach(face Sans:DejaVuSans.ttf Bold:DejaVuSans-Bold.ttf Mono:DejaVuSansMono.ttf)
  string(REPLACE ":" ";" pair ${face})
  list(GET pair 0 key)
  list(GET pair 1 file)
  find_file(BRISKO_FONT_${key} ${file} PATHS ${BRISKO_DEJAVU_DIRS} NO_DEFAULT_PATH)
  if(NOT BRISKO_FONT_${key})
    message(FATAL_ERROR "The typeface ${file} is missing: the game's fonts are baked from DejaVu Sans, "
                        "Sans Bold and Sans Mono. Install fonts-dejavu-core (./setup.sh), or set "
                        "BRISKO_FONT_${key} to the file.")
  endif()
endforeach()

find_package(Freetype REQUIRED)
target_link_libraries(fontdisc PRIVATE Freetype::Freetype)
target_compile_definitions(fontdisc PRIVATE BRISKO_FONT_SANS="${BRISKO_FONT_Sans}"
                           BRISKO_FONT_BOLD="${BRISKO_FONT_Bold}" BRISKO_FONT_MONO="${BRISKO_FONT_Mono}")

set(BRISKO_FONT_DIR ${CMAKE_BINARY_DIR}/generated/fonts)
set(BRISKO_FONT_ARCHIVES)
foreach(name font textFont digitsFont extraFont)
  list(APPEND BRISKO_FONT_ARCHIVES ${BRISKO_FONT_DIR}/${name}Archive.ar)
endforeach()
add_custom_command(OUTPUT ${BRISKO_FONT_DIR}/builtInFonts.cpp ${BRISKO_FONT_ARCHIVES}
                   COMMAND fontdisc --built-in ${BRISKO_FONT_DIR}
                   DEPENDS fontdisc
                   COMMENT "Baking the built-in fonts")
set_source_files_properties(${BRISKO_FONT_DIR}/builtInFonts.cpp PROPERTIES
                            OBJECT_DEPENDS "${BRISKO_FONT_ARCHIVES}" SKIP_UNITY_BUILD_INCLUSION ON)
add_library(brisko_fonts OBJECT ${BRISKO_FONT_DIR}/builtInFonts.cpp)
target_link_libraries(brisko_fonts PUBLIC brisko_core)
