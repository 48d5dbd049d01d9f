# Run by CTest: registers a Qt Test program as LEDGORA_QTEST_PARTS entries "<program>.1"... The
# units of work (a test function, or one data row "function:tag" of a data-driven one) are shared
# out in turn, so neighbouring slow rows land in different parts. The units are read from the
# program ("-datatags") when it is newer than the list kept beside it.
#
# Expects LEDGORA_QTEST_NAME, LEDGORA_QTEST_PROGRAM, LEDGORA_QTEST_PARTS, LEDGORA_QTEST_LIST and
# LEDGORA_QTEST_TMPDIR_SET (the environment change that places the temporary files).

if(NOT EXISTS "${LEDGORA_QTEST_PROGRAM}")
    # Not built yet: one entry that fails and says so.
    add_test("${LEDGORA_QTEST_NAME}_NOT_BUILT" "${LEDGORA_QTEST_NAME}_NOT_BUILT")
    return()
endif()

if(NOT EXISTS "${LEDGORA_QTEST_LIST}" OR "${LEDGORA_QTEST_PROGRAM}" IS_NEWER_THAN "${LEDGORA_QTEST_LIST}")
    set(ENV{QT_QPA_PLATFORM} offscreen)
    execute_process(
        COMMAND "${LEDGORA_QTEST_PROGRAM}" -datatags
        OUTPUT_VARIABLE listed
        ERROR_VARIABLE errors
        RESULT_VARIABLE result
        TIMEOUT 60)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${LEDGORA_QTEST_PROGRAM} -datatags failed (${result}):\n${listed}${errors}")
    endif()
    # Each line: "<class> <function>" or "<class> <function> <data tag>".
    set(units "")
    string(REPLACE ";" "" listed "${listed}")
    string(REPLACE "\n" ";" lines "${listed}")
    foreach(line ${lines})
        if(line MATCHES "^[^ ]+ ([A-Za-z_][A-Za-z0-9_]*)( (.+))?$")
            set(unit "${CMAKE_MATCH_1}")
            set(tag "${CMAKE_MATCH_3}")
            if(NOT tag STREQUAL "" AND NOT tag MATCHES "__global__")
                string(APPEND unit ":${tag}")
            endif()
            string(APPEND units " [==[${unit}]==]")
        endif()
    endforeach()
    file(WRITE "${LEDGORA_QTEST_LIST}" "set(units${units})\n")
endif()

include("${LEDGORA_QTEST_LIST}")
list(REMOVE_DUPLICATES units)
list(LENGTH units count)
foreach(part RANGE 1 ${LEDGORA_QTEST_PARTS})
    set(selected "")
    math(EXPR index "${part} - 1")
    while(index LESS count)
        list(GET units ${index} unit)
        list(APPEND selected "${unit}")
        math(EXPR index "${index} + ${LEDGORA_QTEST_PARTS}")
    endwhile()
    if(selected)
        set(test "${LEDGORA_QTEST_NAME}.${part}")
        add_test("${test}" "${LEDGORA_QTEST_PROGRAM}" ${selected})
        set_tests_properties("${test}" PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                                  ENVIRONMENT_MODIFICATION "${LEDGORA_QTEST_TMPDIR_SET}")
    endif()
endforeach()
