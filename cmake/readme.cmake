# The README's generated parts, made from the figure table as the export tool lists it (the
# same list the manual pages carry): the grid of the figures' pictures (docs/figures, one per
# figure, as `vortaniq-export --all` names them), the grid of the animations that
# docs/animations holds (NN-routine-speed.gif, as scripts/docs.sh makes them), and what each
# figure shows (its text beside the routine, as `vortaniq-export --explain` prints it). Each part
# stands between its marker comments, which stay:
#   <!-- figures: begin ... -->  ...  <!-- figures: end -->
#   <!-- animations: begin ... -->  ...  <!-- animations: end -->
#   <!-- explanations: begin ... -->  ...  <!-- explanations: end -->
# Check (the test readme_generated): fails when the README's parts are not what the table
# gives, and leaves the README as it should be in MADE for a diff:
#   cmake -DEXPORT=... -DSOURCE_DIR=... -DMADE=build/README.md -P readme.cmake
# Refresh (the target readme): -DWRITE=ON writes the parts into SOURCE_DIR/README.md itself.
# A cross build passes -DEMULATOR=... (its words comma-separated) to run the export tool.
foreach(var EXPORT SOURCE_DIR)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "readme.cmake: ${var} is not set")
  endif()
endforeach()
set(README "${SOURCE_DIR}/README.md")
set(DOCS "${SOURCE_DIR}/docs")
include(${CMAKE_CURRENT_LIST_DIR}/figure_list.cmake)
vortaniq_figure_list("${EXPORT}" "${EMULATOR}" fig)
set(refresh "cmake --build --preset default --target readme")

# A grid of pictures as a Markdown table, `columns` wide: a row of pictures, then a row of
# their captions. Each of the lists `files`, `alts` and `captions` holds one entry a picture.
function(picture_grid out columns width files alts captions)
  list(LENGTH files n)
  set(header "|")
  set(rule "|")
  foreach(c RANGE 1 ${columns})
    string(APPEND header " |")
    string(APPEND rule ":-:|")
  endforeach()
  set(text "${header}\n${rule}\n")
  math(EXPR last "${n} - 1")
  foreach(first RANGE 0 ${last} ${columns})
    set(pictures "|")
    set(words "|")
    foreach(k RANGE 1 ${columns})
      math(EXPR i "${first} + ${k} - 1")
      if(i LESS n)
        list(GET files ${i} file)
        list(GET alts ${i} alt)
        list(GET captions ${i} caption)
        string(APPEND pictures " <img src=\"${file}\" width=\"${width}\" alt=\"${alt}\"> |")
        string(APPEND words " ${caption} |")
      else()
        string(APPEND pictures " |")
        string(APPEND words " |")
      endif()
    endforeach()
    string(APPEND text "${pictures}\n${words}\n")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The figures: "17 · Koch Curve (`koch`)" under docs/figures/17-koch.png.
set(files "")
set(alts "")
set(captions "")
foreach(number routine title IN ZIP_LISTS fig_numbers fig_routines fig_titles)
  string(LENGTH "${number}" digits)
  set(file "docs/figures/${number}-${routine}.png")
  if(digits EQUAL 1)
    set(file "docs/figures/0${number}-${routine}.png")
  endif()
  if(NOT EXISTS "${SOURCE_DIR}/${file}")
    message(FATAL_ERROR "readme.cmake: ${file} is missing; scripts/docs.sh makes the pictures")
  endif()
  list(APPEND files "${file}")
  list(APPEND alts "${title}")
  list(APPEND captions "${number} · ${title} (`${routine}`)")
endforeach()
picture_grid(figures_part 3 260 "${files}" "${alts}" "${captions}")

# The animations: "17 · Koch Curve, at `slow`" under docs/animations/17-koch-slow.gif.
file(GLOB gifs RELATIVE "${DOCS}/animations" "${DOCS}/animations/*.gif")
list(SORT gifs)
set(files "")
set(alts "")
set(captions "")
foreach(gif IN LISTS gifs)
  if(NOT gif MATCHES "^([0-9]+)-([a-z0-9]+)-(instant|vintage|slow)\\.gif$")
    message(FATAL_ERROR "readme.cmake: docs/animations/${gif} is not named NN-routine-speed.gif")
  endif()
  set(speed "${CMAKE_MATCH_3}")
  list(FIND fig_routines "${CMAKE_MATCH_2}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "readme.cmake: docs/animations/${gif} names no figure")
  endif()
  list(GET fig_numbers ${at} number)
  list(GET fig_titles ${at} title)
  math(EXPR named "${CMAKE_MATCH_1}")
  if(NOT named EQUAL number)
    message(FATAL_ERROR "readme.cmake: docs/animations/${gif}: ${CMAKE_MATCH_2} is ${number}")
  endif()
  list(APPEND files "docs/animations/${gif}")
  list(APPEND alts "${title}, drawn at the ${speed} speed")
  list(APPEND captions "${number} · ${title}, at `${speed}`")
endforeach()
if(gifs)
  picture_grid(animations_part 4 200 "${files}" "${alts}" "${captions}")
else()
  set(animations_part "")
endif()

# What each figure shows: its handout (`vortaniq-export --explain`, the text beside its routine),
# folded under its caption so that the page stays short.
string(REPLACE "," ";" run "${EMULATOR}")
set(explanations_part "")
foreach(number routine title IN ZIP_LISTS fig_numbers fig_routines fig_titles)
  execute_process(COMMAND ${run} ${EXPORT} --explain ${routine} OUTPUT_VARIABLE handout
                  RESULT_VARIABLE status)
  set(heading "# ${number} · ${title} (`${routine}`)\n\n")
  string(FIND "${handout}" "${heading}" at)
  if(NOT status EQUAL 0 OR NOT at EQUAL 0)
    message(FATAL_ERROR "readme.cmake: ${EXPORT} --explain ${routine} failed (${status})")
  endif()
  string(LENGTH "${heading}" skip)
  string(SUBSTRING "${handout}" ${skip} -1 text)
  string(STRIP "${text}" text)
  string(APPEND explanations_part "<details><summary>${number} · ${title} (<code>${routine}</code>)"
                "</summary>\n\n${text}\n\n</details>\n")
endforeach()

# The README with each part made anew between its markers.
file(READ "${README}" readme)
set(made "${readme}")
foreach(part figures animations explanations)
  set(begin_re "<!-- ${part}: begin[^>]*-->\n")
  set(end_mark "<!-- ${part}: end -->")
  string(REGEX MATCH "${begin_re}" begin "${made}")
  string(FIND "${made}" "${end_mark}" end_at)
  if(begin STREQUAL "" OR end_at EQUAL -1)
    message(FATAL_ERROR "readme.cmake: ${README} lacks the markers <!-- ${part}: begin --> "
                        "and ${end_mark} on lines of their own")
  endif()
  string(FIND "${made}" "${begin}" begin_at)
  string(LENGTH "${begin}" begin_length)
  math(EXPR inside "${begin_at} + ${begin_length}")
  if(end_at LESS inside)
    message(FATAL_ERROR "readme.cmake: in ${README}, ${end_mark} comes before its begin")
  endif()
  string(SUBSTRING "${made}" 0 ${inside} before)
  string(SUBSTRING "${made}" ${end_at} -1 after)
  set(made "${before}${${part}_part}${after}")
endforeach()

if(WRITE)
  if(NOT made STREQUAL readme)
    file(WRITE "${README}" "${made}")
    message(STATUS "readme.cmake: made the generated parts of ${README} anew")
  endif()
elseif(NOT made STREQUAL readme)
  if(DEFINED MADE)
    file(WRITE "${MADE}" "${made}")
    set(diff "; what it should be is in ${MADE} (diff -u ${README} ${MADE})")
  endif()
  message(FATAL_ERROR
          "README.md: the parts between its <!-- figures: begin/end -->, <!-- animations: "
          "begin/end --> or <!-- explanations: begin/end --> markers are not what the figure "
          "table, docs/ and the figures' texts give${diff}.\n"
          "Make them anew with: ${refresh}")
endif()
