# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the package of this build folder once for all Package tests (a ctest fixture):
# cpack into OUT/out, then unpacked into OUT/root. Run with -DBINARY_DIR=... -DOUT=...
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT}/out ${OUT}/root)
execute_process(COMMAND cpack --config ${BINARY_DIR}/CPackConfig.cmake -G DEB -B ${OUT}/out
                RESULT_VARIABLE result OUTPUT_VARIABLE log ERROR_VARIABLE log)
file(WRITE ${OUT}/build.log "${log}")
file(GLOB debs ${OUT}/out/*.deb)
if(NOT result EQUAL 0 OR NOT debs)
  message(FATAL_ERROR "cpack made no .deb (cpack and dpkg-dev are needed):\n${log}")
endif()
execute_process(COMMAND dpkg-deb -x ${debs} ${OUT}/root RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "dpkg-deb could not unpack ${debs}")
endif()
