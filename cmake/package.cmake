# The Debian package, built by CPack from the install rules (cmake/install.cmake) with the
# prefix /usr: scripts/package.sh makes build/vortaniq_VERSION_ARCH.deb. Its dependencies
# are read from the binaries by dpkg-shlibdeps. Debian also wants a copyright file (the
# licence in its machine-readable form) and the changelog, both installed into the doc folder
# beside the licence.
set(VORTANIQ_MAINTAINER
    "The vortaniq developers <maintainers@users.noreply.c-seed-cb1b68b9.example>")

file(READ ${CMAKE_SOURCE_DIR}/LICENSE license)
string(STRIP "${license}" license)
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
file(WRITE ${CMAKE_BINARY_DIR}/data/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: vortaniq\n"
     "Source: ${VORTANIQ_HOMEPAGE}\n\n"
     "Files: *\n"
     "Copyright: 2026 The vortaniq developers\n"
     "License: Expat\n ${license}\n")
# The window carries two DejaVu fonts in itself (cmake/window_fonts.cmake): their licence too.
if(TARGET vq_window)
  file(READ ${CMAKE_SOURCE_DIR}/data/dejavu-fonts.copyright fonts_copyright)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                                         ${CMAKE_SOURCE_DIR}/data/dejavu-fonts.copyright)
  file(APPEND ${CMAKE_BINARY_DIR}/data/copyright "\n${fonts_copyright}")
endif()
install(FILES ${CMAKE_BINARY_DIR}/data/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

find_program(GZIP gzip)
if(GZIP)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/data/changelog.gz
    COMMAND ${GZIP} -9nc ${CMAKE_SOURCE_DIR}/data/changelog > ${CMAKE_BINARY_DIR}/data/changelog.gz
    DEPENDS ${CMAKE_SOURCE_DIR}/data/changelog
    COMMENT "Compressing the changelog")
  add_custom_target(vortaniq_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/data/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/data/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vortaniq)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The vortaniq developers")
set(CPACK_PACKAGE_CONTACT ${VORTANIQ_MAINTAINER})
set(CPACK_PACKAGE_HOMEPAGE_URL ${VORTANIQ_HOMEPAGE})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "gallery of eighteen classic fractals on an emulated PC screen")
# CPack puts the summary first and indents each line; an empty line becomes " .".
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "vortaniq draws eighteen classic fractals and chaotic figures - spirals, a
Brownian line, the Koch curve and the Minkowski sausage, orbits of planar
maps, the Mandelbrot set, a Julia set by inverse iteration, dusts of iterated
function systems, the Sierpinski sieve, Pythagoras and branching trees - the
way a PC of the early nineties drew them: on a 640 x 480 screen of sixteen
colours, chosen from a text menu. It runs in a desktop window (SDL2) or in a
text terminal.

The export tool vortaniq-export saves any figure as a PNG picture or as an
SVG drawing.")

include(CPack)
