# Keeps only the names of addresses in a label file that z80asm wrote: the
# labels of code and data, and the constants at or above $4000 (RAM and the
# board's registers). z80asm lists every constant as well, so colour groups,
# counts and modes would otherwise name ROM addresses and 16-bit operands.
#
#   cmake -DLISTING=main.lst -DLABELS=main.sym -P addresses.cmake
#
# The constants are the names the listing defines with equ; LABELS is
# rewritten in place.
cmake_minimum_required(VERSION 3.25)

set(equ_line "^[0-9a-f]+\t+ *([A-Za-z_.][A-Za-z0-9_.]*):? +[eE][qQ][uU][ \t]")
file(STRINGS ${LISTING} equ_lines REGEX "${equ_line}")
set(constants "")
foreach(line IN LISTS equ_lines)
  # A comment's semicolon splits a line into list items: only the first
  # piece names the constant.
  if(line MATCHES "${equ_line}")
    list(APPEND constants ${CMAKE_MATCH_1})
  endif()
endforeach()

file(STRINGS ${LABELS} labels)
set(kept "")
foreach(line IN LISTS labels)
  if(NOT line MATCHES "^([^:]+):\tequ \\$([0-9A-Fa-f]+)$")
    message(FATAL_ERROR "${LABELS}: not a label line: ${line}")
  endif()
  set(name ${CMAKE_MATCH_1})
  math(EXPR value "0x${CMAKE_MATCH_2}")
  if(value LESS 16384 AND name IN_LIST constants)
    continue()
  endif()
  string(APPEND kept "${line}\n")
endforeach()
file(WRITE ${LABELS} "${kept}")
