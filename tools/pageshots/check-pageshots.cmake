# SPDX-License-Identifier: GPL-3.0-or-later
# Runs pageshots into OUT and checks that it wrote all twelve pictures.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${PAGESHOTS}" "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "pageshots failed: ${result}")
endif()
file(GLOB pictures "${OUT}/*.png")
list(LENGTH pictures count)
if(NOT count EQUAL 12)
    message(FATAL_ERROR "expected 12 pictures, found ${count}")
endif()
