# Builds the zip of the Windows build and checks that it holds the program and the README as text, and
# that the program needs no DLL beside it.
# Arguments: BUILD_DIR, SOURCE_DIR, WORK_DIR, CPACK, OBJDUMP, VERSION.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

fresh_directory(${WORK_DIR})
run_checked(log ${CPACK} --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR})
set(folder tcpterm-${VERSION}-win32)
set(zip ${WORK_DIR}/${folder}.zip)
if(NOT EXISTS ${zip})
  file(GLOB made ${WORK_DIR}/*.zip)
  message(FATAL_ERROR "no ${zip}; made: ${made}")
endif()

run_checked(listing ${CMAKE_COMMAND} -E tar tf ${zip})
string(STRIP "${listing}" listing)
string(REPLACE "\n" ";" entries "${listing}")
list(SORT entries)
expect_equal("${entries}" "${folder}/README.txt;${folder}/tcpterm.exe" "zip contents")

file(MAKE_DIRECTORY ${WORK_DIR}/unpacked)
run_checked(log ${CMAKE_COMMAND} -E chdir ${WORK_DIR}/unpacked ${CMAKE_COMMAND} -E tar xf ${zip})
set(unpacked ${WORK_DIR}/unpacked/${folder})

# The README as Notepad reads it: UTF-8 with a byte-order mark, CRLF line ends, the text unchanged.
file(READ ${unpacked}/README.txt bytes HEX)
string(REGEX REPLACE "(..)" "\\1 " bytes "${bytes}")
string(SUBSTRING "${bytes}" 0 9 mark)
expect_equal("${mark}" "ef bb bf " "byte-order mark of README.txt")
string(REGEX MATCHALL "0a " line_feeds "${bytes}")
string(REGEX MATCHALL "0d 0a " line_ends "${bytes}")
list(LENGTH line_feeds line_feed_count)
list(LENGTH line_ends line_end_count)
if(line_feed_count EQUAL 0 OR NOT line_feed_count EQUAL line_end_count)
  message(FATAL_ERROR "README.txt: ${line_end_count} of its ${line_feed_count} line feeds end CRLF")
endif()
# Reading as text drops the CRs.
file(READ ${unpacked}/README.txt text OFFSET 3)
file(READ ${SOURCE_DIR}/README.md original)
if(NOT text STREQUAL original)
  message(FATAL_ERROR "README.txt does not hold the text of README.md")
endif()

# A 32-bit Windows program that imports from the system's own DLLs only.
run_checked(headers ${OBJDUMP} --private-headers ${unpacked}/tcpterm.exe)
expect_contains("${headers}" "file format pei-i386" "tcpterm.exe")
string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${headers}")
if(NOT imports)
  message(FATAL_ERROR "tcpterm.exe imports nothing:\n${headers}")
endif()
set(system_dlls kernel32.dll user32.dll gdi32.dll comctl32.dll comdlg32.dll advapi32.dll shell32.dll
                ole32.dll oleaut32.dll wsock32.dll ws2_32.dll msvcrt.dll version.dll)
foreach(import ${imports})
  string(REPLACE "DLL Name: " "" dll "${import}")
  string(STRIP "${dll}" dll)
  string(TOLOWER "${dll}" dll)
  if(NOT dll IN_LIST system_dlls)
    message(FATAL_ERROR "tcpterm.exe imports ${dll}, which is not a Windows system DLL")
  endif()
endforeach()
