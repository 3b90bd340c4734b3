# Refuses a firmware package directory whose files break the package layout:
#
#   cmake -DPACKAGE_DIR=<directory> -P check_package.cmake
#
# Every broken rule is reported with the file and the rule it breaks, and the
# script ends with an error, which stops the configuration or the build.
cmake_minimum_required(VERSION 3.25)

if("${PACKAGE_DIR}" STREQUAL "")
  message(FATAL_ERROR "check_package.cmake: name the package directory with -DPACKAGE_DIR=<directory>")
endif()

set(size_of_record.bin 28)
set(size_of_raw.bin 2097152)
set(size_of_container.bin 1048576)
set(container_header_size 32)
set(container_magic "ZEB F/W File  ")

set(problems "")
macro(refuse file text rule)
  string(APPEND problems "\n    ${file}: ${text} [rule: ${rule}]")
endmacro()

macro(stop_if_refused)
  if(NOT problems STREQUAL "")
    message(FATAL_ERROR "Firmware package ${PACKAGE_DIR} refused:${problems}")
  endif()
endmacro()

# Sets <out> to the list of the decimal values of <count> bytes from <offset>.
function(read_bytes file offset count out)
  file(READ "${PACKAGE_DIR}/${file}" hex OFFSET ${offset} LIMIT ${count} HEX)
  set(values "")
  math(EXPR last "${count} - 1")
  foreach(i RANGE 0 ${last})
    math(EXPR at "${i} * 2")
    string(SUBSTRING "${hex}" ${at} 2 byte)
    math(EXPR value "0x${byte}")
    list(APPEND values ${value})
  endforeach()
  set(${out} "${values}" PARENT_SCOPE)
endfunction()

# Rule: file sizes. The other rules read the files at fixed offsets, so they
# are checked only once every size is right.
foreach(file IN ITEMS record.bin raw.bin container.bin)
  set(path "${PACKAGE_DIR}/${file}")
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    refuse(${file} "missing" "file sizes")
    continue()
  endif()
  file(SIZE "${path}" size)
  if(NOT size EQUAL ${size_of_${file}})
    refuse(${file} "${size} bytes, must be exactly ${size_of_${file}}" "file sizes")
  endif()
endforeach()
stop_if_refused()

read_bytes(record.bin 0 ${size_of_record.bin} record)

# Rule: version text terminated. The program shows the text up to its first
# zero byte, which must lie within the 8 bytes of the field.
list(SUBLIST record 0 8 version_field)
list(FIND version_field 0 terminator)
if(terminator EQUAL -1)
  refuse(record.bin "the version text (bytes 0..7) has no terminating zero byte" "version text terminated")
endif()

# Rule: working fields zero. FlashStart, FlashEnd, BlockSize, ClickCount and
# FlashSize are set during a run; the program relies on a zero layout meaning
# "no drive identified".
list(SUBLIST record 8 13 working_fields)
list(SUBLIST record 24 4 flash_size)
list(APPEND working_fields ${flash_size})
list(REMOVE_ITEM working_fields 0)
if(working_fields)
  refuse(record.bin "FlashStart, FlashEnd, BlockSize, ClickCount and FlashSize (bytes 8..20 and 24..27) must be zero" "working fields zero")
endif()

# Rule: container fits its area. The container (header and payload) is sent
# with an odd length made even, and must stay inside the 1,048,576-byte area.
read_bytes(container.bin 26 4 length_bytes)
list(GET length_bytes 0 l0)
list(GET length_bytes 1 l1)
list(GET length_bytes 2 l2)
list(GET length_bytes 3 l3)
math(EXPR payload_length "(${l0} << 24) | (${l1} << 16) | (${l2} << 8) | ${l3}")
math(EXPR sent_length "${payload_length} + ${container_header_size} + (${payload_length} + ${container_header_size}) % 2")
if(sent_length GREATER ${size_of_container.bin})
  refuse(container.bin "payload length ${payload_length} (bytes 26..29) gives a container of ${sent_length} bytes as sent, more than the ${size_of_container.bin}-byte area" "container fits its area")
else()
  # Rule: zero after the container. The area holds one container, then zero
  # bytes; an odd-length container is sent with the first of them.
  math(EXPR container_length "${payload_length} + ${container_header_size}")
  file(READ "${PACKAGE_DIR}/container.bin" behind_hex OFFSET ${container_length} HEX)
  string(REGEX MATCH "^0+" leading_zeros "${behind_hex}")
  string(LENGTH "${leading_zeros}" zero_digits)
  string(LENGTH "${behind_hex}" behind_digits)
  if(zero_digits LESS behind_digits)
    math(EXPR first_non_zero "${container_length} + ${zero_digits} / 2")
    refuse(container.bin "byte ${first_non_zero} is not zero: behind the ${container_length}-byte container the area holds zero bytes only" "zero after the container")
  endif()
endif()

# Rule: B/D container magic. A package for B or D drives (the letter is
# compared upper-cased, so b and d count too) with revision number 30 or more
# makes 2 MiB drives take their write length from the container header; without
# the magic they would write the raw image over that length.
list(GET record 0 letter)
list(GET record 2 tens)
list(GET record 3 units)
math(EXPR revision "(((${tens} - 48) * 10 + (${units} - 48)) % 256 + 256) % 256")
if(letter EQUAL 66 OR letter EQUAL 68 OR letter EQUAL 98 OR letter EQUAL 100)
  file(READ "${PACKAGE_DIR}/container.bin" magic_hex LIMIT 14 HEX)
  string(HEX "${container_magic}" expected_magic_hex)
  if(revision GREATER_EQUAL 30 AND NOT magic_hex STREQUAL expected_magic_hex)
    string(ASCII ${letter} letter_text)
    refuse(container.bin "does not begin with the magic \"${container_magic}\" while record.bin names a ${letter_text} drive with revision number ${revision}" "B/D container magic")
  endif()
endif()

stop_if_refused()
message(STATUS "Firmware package ${PACKAGE_DIR}: accepted")
