# Makes one manual page at build time: the scdoc source with its @FIGURES@ line replaced by
# the figure list that `vortaniq-export --list` prints (so the page lists the figures the
# program has), turned into man(7) by scdoc and compressed as Debian wants it.
#   cmake -DSCDOC=... -DGZIP=... -DEXPORT=... -DSOURCE=page.scd -DOUTPUT=page.N.gz -P manpage.cmake
# A cross build passes -DEMULATOR=... (the crosscompiling emulator, its words comma-separated)
# to run the export tool.
foreach(var SCDOC GZIP EXPORT SOURCE OUTPUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "manpage.cmake: ${var} is not set")
  endif()
endforeach()

string(REPLACE "," ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${EXPORT} --list OUTPUT_VARIABLE listing
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR listing STREQUAL "")
  message(FATAL_ERROR "manpage.cmake: ${EXPORT} --list failed (${status})")
endif()

# "17  koch      Koch Curve" becomes a definition: *17* *koch*, then the title indented.
set(figures "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  if(line MATCHES "^ *([0-9]+)  ([a-z0-9]+) +(.+)$")
    string(APPEND figures "*${CMAKE_MATCH_1}* *${CMAKE_MATCH_2}*\n\t${CMAKE_MATCH_3}\n\n")
  elseif(NOT line STREQUAL "")
    message(FATAL_ERROR "manpage.cmake: not a line of the figure list: \"${line}\"")
  endif()
endforeach()
string(STRIP "${figures}" figures)

file(READ ${SOURCE} page)
string(REPLACE "@FIGURES@" "${figures}" page "${page}")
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
