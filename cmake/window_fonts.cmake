# The window's fonts, DejaVu Sans and DejaVu Sans Mono from Debian's fonts-dejavu-core,
# embedded byte for byte in the program (src/display/window/panel_fonts.h) by tools/bin2cpp.cpp,
# so that the installed gallery needs no font file. Sets VORTANIQ_WINDOW_FONT_SOURCES, or
# build_window to FALSE (with a message, or an error when VORTANIQ_WINDOW is ON) when the fonts
# are not there.
set(VORTANIQ_TTF_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where the DejaVu TrueType fonts are")
set(window_ttf_sans ${VORTANIQ_TTF_DIR}/DejaVuSans.ttf)
set(window_ttf_mono ${VORTANIQ_TTF_DIR}/DejaVuSansMono.ttf)
foreach(f ${window_ttf_sans} ${window_ttf_mono})
  if(NOT EXISTS ${f})
    string(TOUPPER "${VORTANIQ_WINDOW}" value)
    set(why "the font ${f} is not found: install fonts-dejavu-core (scripts/deps.sh)")
    if(value STREQUAL "ON")
      message(FATAL_ERROR "VORTANIQ_WINDOW=ON, but ${why}")
    endif()
    message(STATUS "Not building the window display: ${why}")
    set(build_window FALSE)
    return()
  endif()
endforeach()

add_executable(bin2cpp tools/bin2cpp.cpp)
set(window_fonts_cpp ${CMAKE_BINARY_DIR}/generated/window_fonts.cpp)
add_custom_command(
  OUTPUT ${window_fonts_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND bin2cpp ${window_fonts_cpp} display/window/panel_fonts.h display::window
          sans_font=${window_ttf_sans} mono_font=${window_ttf_mono}
  DEPENDS bin2cpp ${window_ttf_sans} ${window_ttf_mono}
  COMMENT "Embedding the window's fonts"
  VERBATIM)
set(VORTANIQ_WINDOW_FONT_SOURCES ${window_fonts_cpp})
