include(GoogleTest)

# The tests' empty dossier, built from the dictionary by tests/support.
set(LEDGORA_DOSSIER_VIDE_DIR ${CMAKE_BINARY_DIR}/tests/dossier-vide)

# The folder of the tests' temporary files: a memory file system when there is one, where the
# durable commits of the dossiers cost no disk flush. Empty: the system's.
if(IS_DIRECTORY /dev/shm)
    set(test_tmpdir /dev/shm)
endif()
set(LEDGORA_TEST_TMPDIR "${test_tmpdir}" CACHE PATH "Folder of the tests' temporary files")
if(LEDGORA_TEST_TMPDIR)
    set(LEDGORA_TEST_TMPDIR_SET "TMPDIR=set:${LEDGORA_TEST_TMPDIR}")
else()
    set(LEDGORA_TEST_TMPDIR_SET "TMPDIR=reset:")
endif()

# A test program: the shared fixtures, the build's program folder and the empty dossier.
function(ledgora_test_program name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE ledgora_test_support)
    target_compile_definitions(${name} PRIVATE LEDGORA_DATA_DIR="${LEDGORA_DATA_DIR}"
                                               LEDGORA_DOSSIER_VIDE="${LEDGORA_DOSSIER_VIDE_DIR}"
                                               LEDGORA_TEST_DIR="${CMAKE_CURRENT_SOURCE_DIR}")
    add_dependencies(${name} ledgora_test_dossier_vide)
endfunction()

# ledgora_gtest(NAME SOURCES... LIBS ...): a GoogleTest program; each of its tests is a CTest entry
# "NAME.Suite.Test", so they run in parallel.
function(ledgora_gtest name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    ledgora_test_program(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
    gtest_discover_tests(${name} TEST_PREFIX "${name}." NO_PRETTY_VALUES DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                    ENVIRONMENT_MODIFICATION "${LEDGORA_TEST_TMPDIR_SET}")
endfunction()

# ledgora_qtest(NAME SOURCES... LIBS ... [PARTS n]): a Qt Test program, run offscreen. It is one
# CTest entry, or with PARTS n entries "NAME.1" to "NAME.n" that share its test functions and data
# rows out in turn (cmake/QtTestDiscovery.cmake), so that a slow program runs in parallel. Every
# part runs the program's initTestCase, so split only a program whose functions outweigh it.
function(ledgora_qtest name)
    cmake_parse_arguments(T "" "PARTS" "SOURCES;LIBS" ${ARGN})
    ledgora_test_program(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test Qt6::Widgets)
    if(NOT T_PARTS OR T_PARTS EQUAL 1)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                                                ENVIRONMENT_MODIFICATION "${LEDGORA_TEST_TMPDIR_SET}")
        return()
    endif()
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
    file(GENERATE OUTPUT ${include_file} CONTENT
"set(LEDGORA_QTEST_NAME [==[${name}]==])
set(LEDGORA_QTEST_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(LEDGORA_QTEST_PARTS ${T_PARTS})
set(LEDGORA_QTEST_LIST [==[${CMAKE_CURRENT_BINARY_DIR}/${name}_units.cmake]==])
set(LEDGORA_QTEST_TMPDIR_SET [==[${LEDGORA_TEST_TMPDIR_SET}]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/QtTestDiscovery.cmake]==])
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Adds every direct sub-folder that has a CMakeLists.txt, in name order.
function(ledgora_add_subdirectories)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()
