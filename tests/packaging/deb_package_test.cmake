# Builds the .deb of the Linux build and checks what it holds, its control fields and lintian's verdict.
# Arguments: BUILD_DIR, WORK_DIR, CPACK, OBJDUMP, APP_ID, VERSION.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

fresh_directory(${WORK_DIR})
run_checked(log ${CPACK} --config ${BUILD_DIR}/CPackConfig.cmake -B ${WORK_DIR})
run_checked(architecture dpkg --print-architecture)
string(STRIP "${architecture}" architecture)
set(deb ${WORK_DIR}/tcpterm_${VERSION}_${architecture}.deb)
if(NOT EXISTS ${deb})
  file(GLOB made ${WORK_DIR}/*.deb)
  message(FATAL_ERROR "no ${deb}; made: ${made}")
endif()

run_checked(listing dpkg-deb --contents ${deb})
foreach(file bin/tcpterm share/applications/${APP_ID}.desktop share/metainfo/${APP_ID}.metainfo.xml
             share/icons/hicolor/16x16/apps/${APP_ID}.png share/icons/hicolor/32x32/apps/${APP_ID}.png
             share/icons/hicolor/48x48/apps/${APP_ID}.png share/man/man1/tcpterm.1.gz
             share/doc/tcpterm/copyright share/doc/tcpterm/changelog.gz)
  expect_contains("${listing}" " ./usr/${file}\n" "package contents")
endforeach()

foreach(field Package Version Architecture Section Depends Maintainer)
  run_checked(value dpkg-deb --field ${deb} ${field})
  string(STRIP "${value}" ${field})
endforeach()
expect_equal("${Package}" "tcpterm" "Package")
expect_equal("${Version}" "${VERSION}" "Version")
expect_equal("${Architecture}" "${architecture}" "Architecture")
expect_equal("${Section}" "net" "Section")
if(Maintainer STREQUAL "")
  message(FATAL_ERROR "no Maintainer")
endif()
# dpkg-shlibdeps found the libraries the program links, Qt 6 Widgets among them; no sanitizer runtime.
if(NOT Depends MATCHES "(^|, )libqt6widgets6( |,|$)")
  message(FATAL_ERROR "Depends does not name the Qt 6 widgets library: ${Depends}")
endif()
# The toolkit's Russian texts, which the program loads, come with the package.
if(NOT Depends MATCHES "(^|, )qt6-translations-l10n( |,|$)")
  message(FATAL_ERROR "Depends does not name the toolkit's translations: ${Depends}")
endif()
if(Depends MATCHES "libasan|libubsan")
  message(FATAL_ERROR "Depends names a sanitizer runtime: ${Depends}")
endif()

# The packed program is stripped of its debug information.
run_checked(log dpkg-deb --extract ${deb} ${WORK_DIR}/root)
run_checked(sections ${OBJDUMP} --section-headers ${WORK_DIR}/root/usr/bin/tcpterm)
if(sections MATCHES "\\.debug_")
  message(FATAL_ERROR "the packed program keeps debug sections:\n${sections}")
endif()

execute_process(COMMAND lintian --no-cfg ${deb} OUTPUT_VARIABLE report ERROR_VARIABLE report RESULT_VARIABLE result)
message(STATUS "lintian:\n${report}")
if(NOT result EQUAL 0 OR report MATCHES "(^|\n)E: ")
  message(FATAL_ERROR "lintian found errors (${result})")
endif()
