# Run by CPack once it has made the zip. CPack adds the staged files in the order the file system lists
# them, which differs from one machine to the next: the zip is made again with its entries in the order
# of their names, their times still clamped to SOURCE_DATE_EPOCH.
file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE "${CPACK_TOPLEVEL_DIRECTORY}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT entries)
foreach(zip ${CPACK_PACKAGE_FILES})
  file(REMOVE "${zip}")
  execute_process(COMMAND "${CPACK_TCPTERM_CMAKE}" -E tar cf "${zip}" --format=zip -- ${entries}
                  WORKING_DIRECTORY "${CPACK_TOPLEVEL_DIRECTORY}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
