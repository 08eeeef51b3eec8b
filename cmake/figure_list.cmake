# The figure table as the export tool lists it, for what is made from it: the manual pages'
# figure lists and the README's picture grids.
#   vortaniq_figure_list(EXPORT EMULATOR PREFIX)
# runs `EXPORT --list` ("17  koch      Koch Curve" a line) and sets PREFIX_numbers,
# PREFIX_routines and PREFIX_titles, lists in menu order. EMULATOR holds the words,
# comma-separated, of what runs EXPORT in a cross build (empty for none).
function(vortaniq_figure_list export emulator prefix)
  string(REPLACE "," ";" run "${emulator}")
  execute_process(COMMAND ${run} ${export} --list OUTPUT_VARIABLE listing RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR listing STREQUAL "")
    message(FATAL_ERROR "${export} --list failed (${status})")
  endif()
  # A title is an element of a CMake list: it may hold no list separator or bracket.
  if(listing MATCHES "[][;]")
    message(FATAL_ERROR "the figure list holds ;, [ or ], which a CMake list cannot")
  endif()
  set(numbers "")
  set(routines "")
  set(titles "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    if(line MATCHES "^ *([0-9]+)  ([a-z0-9]+) +(.+)$")
      list(APPEND numbers "${CMAKE_MATCH_1}")
      list(APPEND routines "${CMAKE_MATCH_2}")
      list(APPEND titles "${CMAKE_MATCH_3}")
    elseif(NOT line STREQUAL "")
      message(FATAL_ERROR "not a line of the figure list: \"${line}\"")
    endif()
  endforeach()
  set(${prefix}_numbers "${numbers}" PARENT_SCOPE)
  set(${prefix}_routines "${routines}" PARENT_SCOPE)
  set(${prefix}_titles "${titles}" PARENT_SCOPE)
endfunction()
