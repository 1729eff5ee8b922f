# Builds the packaged program a second time, in a folder of its own, packs both builds and checks that
# their packages are the same bytes.
# Arguments: SOURCE_DIR, BUILD_DIR, WORK_DIR, CPACK, BUILD_TYPE, TOOLCHAIN (may be empty), TARGETS
# (what the package holds, separated by commas).
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/checks.cmake)
include(ProcessorCount)

fresh_directory(${WORK_DIR})
set(second ${WORK_DIR}/build)
# Packing it then builds only what the package holds, not the tests and benchmarks too.
set(configure -S ${SOURCE_DIR} -B ${second} -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON)
if(TOOLCHAIN)
  list(APPEND configure -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN})
endif()
run_checked(log ${CMAKE_COMMAND} ${configure})
ProcessorCount(cores)
string(REPLACE "," ";" targets "${TARGETS}")
run_checked(log ${CMAKE_COMMAND} --build ${second} --parallel ${cores} --target ${targets})

foreach(build first second)
  if(build STREQUAL "first")
    set(dir ${BUILD_DIR})
  else()
    set(dir ${second})
  endif()
  run_checked(log ${CPACK} --config ${dir}/CPackConfig.cmake -B ${WORK_DIR}/${build}-packages)
  file(GLOB ${build}_made LIST_DIRECTORIES false RELATIVE ${WORK_DIR}/${build}-packages
       ${WORK_DIR}/${build}-packages/*.deb ${WORK_DIR}/${build}-packages/*.zip)
endforeach()
if(NOT first_made OR NOT first_made STREQUAL second_made)
  message(FATAL_ERROR "the builds made different packages: ${first_made} and ${second_made}")
endif()
foreach(package ${first_made})
  file(SHA256 ${WORK_DIR}/first-packages/${package} first_sum)
  file(SHA256 ${WORK_DIR}/second-packages/${package} second_sum)
  expect_equal("${second_sum}" "${first_sum}" "SHA-256 of ${package} of the second build")
endforeach()
