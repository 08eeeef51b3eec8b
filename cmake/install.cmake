# What `cmake --install` puts under the prefix: the gallery and the export tool, the desktop
# entry (its Exec= the gallery's absolute path under the prefix, written at install time, so
# that a launcher starts it from ~/.local/bin before that is on PATH), the icon (drawn at build
# time by the export tool from one of the gallery's figures), the AppStream entry, the manual
# pages (made at build time from their scdoc sources and the figure list of the export tool),
# the completions of both programs for bash, zsh and fish, the licence and the README. The
# Debian package (debian/) packs the same files. The target uninstall removes what the last
# install put (build/install_manifest.txt), and the folders that it leaves empty.
include(GNUInstallDirs)

# Where the project lives on the web (VORTANIQ_HOMEPAGE, CMakeLists.txt); the AppStream entry
# links to it and shows the README's pictures from there.
set(VORTANIQ_APP_ID "io.github.vortaniq.vortaniq")
set(VORTANIQ_PICTURES_URL "${VORTANIQ_HOMEPAGE}/raw/main/docs/figures"
    CACHE STRING "Where the README's pictures (docs/figures) are on the web, for AppStream")

install(TARGETS vortaniq RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vortaniq-export)
  install(TARGETS vortaniq-export RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(data_dir ${CMAKE_BINARY_DIR}/data)
set(data_outputs)

install(CODE "set(VORTANIQ_DESKTOP_IN \"${CMAKE_SOURCE_DIR}/data/vortaniq.desktop\")
              set(VORTANIQ_DESKTOP \"${data_dir}/desktop/vortaniq.desktop\")
              set(VORTANIQ_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
              set(VORTANIQ_APPLICATIONS \"${CMAKE_INSTALL_DATADIR}/applications\")")
install(CODE [[
  # The prefix is known only now (cmake --install --prefix); DESTDIR is not part of the path.
  set(bindir "${VORTANIQ_BINDIR}")
  if(NOT IS_ABSOLUTE "${bindir}")
    set(bindir "${CMAKE_INSTALL_PREFIX}/${bindir}")
  endif()
  file(READ "${VORTANIQ_DESKTOP_IN}" entry)
  string(REGEX REPLACE "
Exec=vortaniq
" "
Exec=${bindir}/vortaniq
" entry "${entry}")
  file(WRITE "${VORTANIQ_DESKTOP}" "${entry}")
  file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${VORTANIQ_APPLICATIONS}" TYPE FILE
       FILES "${VORTANIQ_DESKTOP}")
]])
configure_file(data/vortaniq.metainfo.xml.in ${data_dir}/${VORTANIQ_APP_ID}.metainfo.xml @ONLY)
install(FILES ${data_dir}/${VORTANIQ_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# The completions, where each shell looks: bash-completion and fish load a command's file by
# its name (one file serves both programs, installed under both names); zsh reads Debian's
# vendor folder under /usr and site-functions elsewhere (one file, for both programs). fish
# looks in the data folders of XDG_DATA_DIRS and in ~/.local/share.
foreach(program vortaniq vortaniq-export)
  install(FILES data/vortaniq-export.bash
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME ${program})
endforeach()
install(CODE "set(VORTANIQ_ZSH_SOURCE \"${CMAKE_SOURCE_DIR}/data/_vortaniq\")
              set(VORTANIQ_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
  # Known only now: whether the prefix is /usr.
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
    set(zsh_dir "${CMAKE_INSTALL_PREFIX}/${VORTANIQ_DATADIR}/zsh/vendor-completions")
  else()
    set(zsh_dir "${CMAKE_INSTALL_PREFIX}/${VORTANIQ_DATADIR}/zsh/site-functions")
  endif()
  file(INSTALL DESTINATION "${zsh_dir}" TYPE FILE FILES "${VORTANIQ_ZSH_SOURCE}")
]])
foreach(program vortaniq vortaniq-export)
  install(FILES data/vortaniq.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d
          RENAME ${program}.fish)
endforeach()
install(FILES LICENSE README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The icon: the Sierpinski sieve, as PNG in the sizes of the hicolor theme and as SVG.
if(TARGET vortaniq-export)
  set(VORTANIQ_ICON_FIGURE sier)
  set(VORTANIQ_ICON_SIZES 16 22 24 32 48 64 128 256)
  foreach(size ${VORTANIQ_ICON_SIZES})
    set(icon ${data_dir}/icons/${size}x${size}/vortaniq.png)
    add_custom_command(
      OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${data_dir}/icons/${size}x${size}
      COMMAND vortaniq-export --icon ${size} ${VORTANIQ_ICON_FIGURE} ${icon}
      DEPENDS vortaniq-export
      COMMENT "Drawing the ${size} x ${size} icon")
    list(APPEND data_outputs ${icon})
    install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  set(icon ${data_dir}/icons/scalable/vortaniq.svg)
  add_custom_command(
    OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${data_dir}/icons/scalable
    COMMAND vortaniq-export --icon 128 ${VORTANIQ_ICON_FIGURE} ${icon}
    DEPENDS vortaniq-export
    COMMENT "Drawing the scalable icon")
  list(APPEND data_outputs ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# The manual pages, vortaniq(1) and vortaniq-export(1): the gallery is no game, so section 1.
find_program(SCDOC scdoc)
find_program(GZIP gzip)
if(TARGET vortaniq-export AND SCDOC AND GZIP)
  # A cross build runs the export tool under its emulator; the words go comma-separated.
  string(REPLACE ";" "," emulator "${CMAKE_CROSSCOMPILING_EMULATOR}")
  foreach(page vortaniq.1 vortaniq-export.1)
    string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section ${page})
    set(out ${data_dir}/man/${page}.gz)
    add_custom_command(
      OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${data_dir}/man
      COMMAND ${CMAKE_COMMAND} -DSCDOC=${SCDOC} -DGZIP=${GZIP} -DEXPORT=$<TARGET_FILE:vortaniq-export>
              -DEMULATOR=${emulator}
              -DSOURCE=${CMAKE_SOURCE_DIR}/docs/man/${page}.scd -DOUTPUT=${out}
              -P ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake
      DEPENDS vortaniq-export ${CMAKE_SOURCE_DIR}/docs/man/${page}.scd
              ${CMAKE_SOURCE_DIR}/cmake/manpage.cmake ${CMAKE_SOURCE_DIR}/cmake/figure_list.cmake
      COMMENT "Making the manual page ${page}")
    list(APPEND data_outputs ${out})
    install(FILES ${out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endforeach()
else()
  message(WARNING "scdoc or gzip not found (scripts/deps.sh installs them): no manual pages")
endif()

add_custom_target(vortaniq_data ALL DEPENDS ${data_outputs})

add_custom_target(uninstall
                  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
                          -P ${CMAKE_SOURCE_DIR}/cmake/uninstall.cmake
                  COMMENT "Removing what cmake --install put" VERBATIM)
