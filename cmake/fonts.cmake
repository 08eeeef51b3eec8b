# The console's 8 x 16 font and the graphics library's 8 x 8 font are Linux console fonts from
# Debian's console-setup-linux, unpacked and turned into C++ arrays at build time.
set(VORTANIQ_FONT_DIR /usr/share/consolefonts CACHE PATH "Where the console fonts are")
set(font16 ${VORTANIQ_FONT_DIR}/Lat15-Fixed16.psf.gz)
set(font8 ${VORTANIQ_FONT_DIR}/Lat15-VGA8.psf.gz)
foreach(f ${font16} ${font8})
  if(NOT EXISTS ${f})
    message(FATAL_ERROR "Console font ${f} not found: install console-setup-linux (scripts/deps.sh)")
  endif()
endforeach()

add_executable(psf2cpp tools/psf2cpp.cpp)
target_link_options(psf2cpp PRIVATE ${VORTANIQ_NODE_FILES})
set(font_cpp ${CMAKE_BINARY_DIR}/generated/fonts_data.cpp)
add_custom_command(
  OUTPUT ${font_cpp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND sh -c "gzip -dc '${font16}' > '${CMAKE_BINARY_DIR}/generated/font16.psf'"
  COMMAND sh -c "gzip -dc '${font8}' > '${CMAKE_BINARY_DIR}/generated/font8.psf'"
  COMMAND psf2cpp ${CMAKE_BINARY_DIR}/generated/font16.psf ${CMAKE_BINARY_DIR}/generated/font8.psf
          ${font_cpp}
  DEPENDS psf2cpp ${font16} ${font8}
  COMMENT "Embedding the console fonts"
  VERBATIM)
set(VORTANIQ_FONT_SOURCES ${font_cpp})
