# Makes one manual page at build time: the scdoc source with its @FIGURES@ line replaced by
# the figure list that `vortaniq-export --list` prints (so the page lists the figures the
# program has) and its @TIMES@ line, if any, by the drawing times that
# `vortaniq-export --seed 1993 --times` computes, turned into man(7) by scdoc and compressed
# as Debian wants it.
#   cmake -DSCDOC=... -DGZIP=... -DEXPORT=... -DSOURCE=page.scd -DOUTPUT=page.N.gz -P manpage.cmake
# A cross build passes -DEMULATOR=... (the crosscompiling emulator, its words comma-separated)
# to run the export tool.
foreach(var SCDOC GZIP EXPORT SOURCE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "manpage.cmake: ${var} is not set")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/figure_list.cmake)

# Each figure a definition: *17* *koch*, then the title indented.
vortaniq_figure_list("${EXPORT}" "${EMULATOR}" fig)
set(figures "")
foreach(number routine title IN ZIP_LISTS fig_numbers fig_routines fig_titles)
  string(APPEND figures "*${number}* *${routine}*\n\t${title}\n\n")
endforeach()
string(STRIP "${figures}" figures)

file(READ ${SOURCE} page)
string(REPLACE "@FIGURES@" "${figures}" page "${page}")
if(page MATCHES "@TIMES@")
  # The times as the tool prints them, under a heading of their columns, kept as they are.
  string(REPLACE "," ";" emulator "${EMULATOR}")
  execute_process(COMMAND ${emulator} ${EXPORT} --seed 1993 --times OUTPUT_VARIABLE times
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR times STREQUAL "")
    message(FATAL_ERROR "manpage.cmake: ${EXPORT} --times failed (${status})")
  endif()
  string(REGEX REPLACE "\n+$" "" times "${times}")
  string(REPLACE "@TIMES@" "```\n    routine   vintage     slow\n${times}\n```" page "${page}")
endif()
get_filename_component(name ${OUTPUT} NAME_WLE)
get_filename_component(dir ${OUTPUT} DIRECTORY)
file(WRITE ${dir}/${name}.scd "${page}")
execute_process(COMMAND ${SCDOC} INPUT_FILE ${dir}/${name}.scd OUTPUT_FILE ${dir}/${name}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "manpage.cmake: scdoc failed on ${SOURCE}")
endif()
# -n: no name or time stamp in the header, so the same page gives the same bytes.
execute_process(COMMAND ${GZIP} -9nc ${dir}/${name} OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "manpage.cmake: gzip failed on ${dir}/${name}")
endif()
