# Writes one language of the manual page from its bilingual source, as roff (man macros).
#   cmake -DSOURCE=docs/tavrilex.1.txt -DLANGUAGE=ru -DOUTPUT=tavrilex.1 -DVERSION=1.5
#         [-DDATE=YYYY-MM-DD] [-DGZIP=ON] -P man_page.cmake
# With GZIP the page is also written compressed beside OUTPUT (OUTPUT.gz, gzip -9n: no
# name or time in it, as installed manual pages are).
# Source lines:
#   # ...          a comment
#   en ... / ru ...  a line of that language only (the prefix and one space dropped);
#                  any other line belongs to both
#   @title TEXT    the manual's title in the page header
#   = HEADING      a section
#   + TERM         a tagged paragraph: TERM, then the lines up to the next empty line
#   (empty line)   ends a paragraph
#   text           running text, filled
# Within text: `literal` is set in bold with its hyphens as minus signs, <name> in italics;
# a backslash starts a roff escape as in any man page (\- a minus sign, \e a backslash).
# DATE defaults to today (SOURCE_DATE_EPOCH when set, for a reproducible package).

cmake_minimum_required(VERSION 3.25)

foreach(required SOURCE LANGUAGE OUTPUT VERSION)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "man_page.cmake: ${required} is not set")
  endif()
endforeach()
if(NOT DEFINED DATE)
  string(TIMESTAMP DATE "%Y-%m-%d" UTC)
endif()

# Characters that CMake lists treat specially stand in as control characters until the
# lines are split.
string(ASCII 1 semicolon)
string(ASCII 2 open_bracket)
string(ASCII 3 close_bracket)
string(ASCII 4 backslash)

file(READ "${SOURCE}" text)
string(REPLACE ";" "${semicolon}" text "${text}")
string(REPLACE "[" "${open_bracket}" text "${text}")
string(REPLACE "]" "${close_bracket}" text "${text}")
string(REPLACE "\\" "${backslash}" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

# Roff for one line of text.
function(roff_text input result)
  set(rest "${input}")
  set(out "")
  while(rest MATCHES "^([^`]*)`([^`]*)`(.*)$")
    set(before "${CMAKE_MATCH_1}")
    set(literal "${CMAKE_MATCH_2}")
    set(rest "${CMAKE_MATCH_3}")
    string(REPLACE "-" "\\-" literal "${literal}")
    string(APPEND out "${before}\\fB${literal}\\fR")
  endwhile()
  string(APPEND out "${rest}")
  string(REGEX REPLACE "<([^<>]+)>" "\\\\fI\\1\\\\fR" out "${out}")
  # A line starting with a dot or an apostrophe would be read as a request.
  if(out MATCHES "^[.']")
    set(out "\\&${out}")
  endif()
  set(${result} "${out}" PARENT_SCOPE)
endfunction()

set(title "")
set(body "")
# "start" right after a heading or a term, "inside" a paragraph, "ended" after an empty
# line that closed one: only then does the next text need .PP.
set(state "start")
foreach(line IN LISTS lines)
  if(line MATCHES "^#")
    continue()
  endif()
  if(line MATCHES "^(en|ru) (.*)$")
    if(NOT CMAKE_MATCH_1 STREQUAL LANGUAGE)
      continue()
    endif()
    set(line "${CMAKE_MATCH_2}")
  endif()
  if(line MATCHES "^@title (.*)$")
    set(title "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^= (.*)$")
    roff_text("${CMAKE_MATCH_1}" heading)
    string(APPEND body ".SH \"${heading}\"\n")
    set(state "start")
  elseif(line MATCHES "^\\+ (.*)$")
    roff_text("${CMAKE_MATCH_1}" term)
    string(APPEND body ".TP\n${term}\n")
    set(state "start")
  elseif(line STREQUAL "")
    if(state STREQUAL "inside")
      set(state "ended")
    endif()
  else()
    if(state STREQUAL "ended")
      string(APPEND body ".PP\n")
    endif()
    roff_text("${line}" roff)
    string(APPEND body "${roff}\n")
    set(state "inside")
  endif()
endforeach()

if(title STREQUAL "")
  message(FATAL_ERROR "man_page.cmake: ${SOURCE} has no @title line for ${LANGUAGE}")
endif()
set(page ".\\\" -*- coding: UTF-8 -*-\n")
string(APPEND page ".TH TAVRILEX 1 \"${DATE}\" \"Tavrilex ${VERSION}\" \"${title}\"\n${body}")
string(REPLACE "${semicolon}" ";" page "${page}")
string(REPLACE "${open_bracket}" "[" page "${page}")
string(REPLACE "${close_bracket}" "]" page "${page}")
string(REPLACE "${backslash}" "\\" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
if(GZIP)
  execute_process(COMMAND gzip -9n -c "${OUTPUT}" OUTPUT_FILE "${OUTPUT}.gz" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "man_page.cmake: gzip failed for ${OUTPUT}")
  endif()
endif()
