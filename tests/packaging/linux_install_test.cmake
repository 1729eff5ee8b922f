# Installs the Linux build into a temporary root as a package would, and checks the desktop entry, icons
# and AppStream metainfo with the desktop's own validators.
# Arguments: BUILD_DIR, SOURCE_DIR, WORK_DIR, APP_ID, VERSION.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)

fresh_directory(${WORK_DIR})
set(ENV{DESTDIR} ${WORK_DIR}/root)
run_checked(log ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr)
set(usr ${WORK_DIR}/root/usr)

set(desktop_entry ${usr}/share/applications/${APP_ID}.desktop)
set(metainfo ${usr}/share/metainfo/${APP_ID}.metainfo.xml)
foreach(file ${usr}/bin/tcpterm ${desktop_entry} ${metainfo} ${usr}/share/man/man1/tcpterm.1.gz
             ${usr}/share/doc/tcpterm/copyright ${usr}/share/doc/tcpterm/changelog.gz)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
run_checked(ignored test -x ${usr}/bin/tcpterm)

# Each icon's picture has the size of the theme folder it is in (width and height from the PNG header).
foreach(size 16 32 48)
  set(icon ${usr}/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
  if(NOT EXISTS ${icon})
    message(FATAL_ERROR "not installed: ${icon}")
  endif()
  file(READ ${icon} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 0 16 signature)
  string(SUBSTRING "${header}" 32 8 width)
  string(SUBSTRING "${header}" 40 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  expect_equal("${signature}" "89504e470d0a1a0a" "PNG signature of ${icon}")
  expect_equal("${width}x${height}" "${size}x${size}" "size of ${icon}")
endforeach()

file(READ ${desktop_entry} entry)
foreach(line "Type=Application" "Name=TCP-терминал" "Name[en]=TCP terminal" "Exec=tcpterm"
             "Icon=${APP_ID}" "Terminal=false" "StartupWMClass=tcpterm")
  expect_contains("${entry}" "\n${line}\n" "desktop entry")
endforeach()
expect_contains("${entry}" "\nCategories=Network;Monitor;\n" "desktop entry")
foreach(key "Comment=" "Comment[en]=")
  expect_contains("${entry}" "\n${key}" "desktop entry")
endforeach()
run_checked(report desktop-file-validate ${desktop_entry})
# A hint too: two main categories, for one, show the program twice in a menu.
if(report MATCHES "error:|warning:|hint:")
  message(FATAL_ERROR "desktop-file-validate:\n${report}")
endif()

file(READ ${metainfo} component)
expect_contains("${component}" "<id>${APP_ID}</id>" "metainfo")
expect_contains("${component}" "<launchable type=\"desktop-id\">${APP_ID}.desktop</launchable>" "metainfo")
expect_contains("${component}" "<release version=\"${VERSION}\"" "metainfo")
expect_contains("${component}" "<name>TCP-терминал</name>" "metainfo")
# The screenshot is one of those in docs/.
if(NOT component MATCHES "<image[^>]*>https://[^<]*/(docs/[^</]+\\.png)</image>")
  message(FATAL_ERROR "metainfo: no screenshot from docs/:\n${component}")
endif()
if(NOT EXISTS ${SOURCE_DIR}/${CMAKE_MATCH_1})
  message(FATAL_ERROR "metainfo: screenshot ${CMAKE_MATCH_1} is not in the project")
endif()
run_checked(report appstreamcli validate --no-net ${metainfo})
# The tree check also finds the desktop entry that the metainfo names.
run_checked(report appstreamcli validate-tree --no-net ${usr})
