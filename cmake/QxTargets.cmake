# Helpers that turn a folder tree into a library, a test binary or a benchmark.
# Sources are globbed so that adding a file needs no edit here.

include_guard(GLOBAL)

# qx_library(NAME DIRS d... [DEPS t...] [PUBLIC_INCLUDES d...] [EXCLUDE regex])
# A static library of every .cpp/.c under DIRS (recursively); an INTERFACE
# library while the tree has no sources yet.
function(qx_library name)
    cmake_parse_arguments(Q "" "EXCLUDE" "DIRS;DEPS;PUBLIC_INCLUDES" ${ARGN})
    set(srcs)
    foreach(d IN LISTS Q_DIRS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
             "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp" "${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.c")
        list(APPEND srcs ${found})
    endforeach()
    if(Q_EXCLUDE)
        list(FILTER srcs EXCLUDE REGEX "${Q_EXCLUDE}")
    endif()
    if(srcs)
        add_library(${name} STATIC ${srcs})
        target_include_directories(${name} PUBLIC ${Q_PUBLIC_INCLUDES})
        target_link_libraries(${name} PUBLIC ${Q_DEPS})
        target_compile_options(${name} PRIVATE ${QX_WARNINGS})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${Q_PUBLIC_INCLUDES})
        target_link_libraries(${name} INTERFACE ${Q_DEPS})
    endif()
endfunction()

# qx_benchmark(NAME SOURCES s... [DEPS t...]): a Google Benchmark program.
function(qx_benchmark name)
    cmake_parse_arguments(Q "" "" "SOURCES;DEPS" ${ARGN})
    if(NOT QX_BUILD_BENCH)
        return()
    endif()
    add_executable(${name} ${Q_SOURCES})
    target_link_libraries(${name} PRIVATE ${Q_DEPS} benchmark::benchmark)
    target_compile_options(${name} PRIVATE ${QX_WARNINGS})
endfunction()

# qx_test_tree(PREFIX DIR d [DEPS t...]): tests/<d>/*.cpp form <PREFIX>_tests and
# every subfolder tests/<d>/<s> forms <PREFIX>_<s>_tests, so that work on one
# area never stops another area's binary from building.
function(qx_test_tree prefix)
    cmake_parse_arguments(Q "" "DIR" "DEPS" ${ARGN})
    qx_test_files(${prefix}_tests "${PROJECT_SOURCE_DIR}/tests/${Q_DIR}" FALSE "${Q_DEPS}")
    file(GLOB subs LIST_DIRECTORIES true "${PROJECT_SOURCE_DIR}/tests/${Q_DIR}/*")
    foreach(s IN LISTS subs)
        get_filename_component(n "${s}" NAME)
        if(IS_DIRECTORY "${s}" AND NOT n STREQUAL "data")
            qx_test_files(${prefix}_${n}_tests "${s}" TRUE "${Q_DEPS}")
        endif()
    endforeach()
endfunction()

function(qx_test_files name dir recurse deps)
    if(NOT QX_BUILD_TESTS)
        return()
    endif()
    if(recurse)
        file(GLOB_RECURSE srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
    else()
        file(GLOB srcs CONFIGURE_DEPENDS "${dir}/*.cpp")
    endif()
    if(NOT srcs)
        return()
    endif()
    add_executable(${name} ${srcs} "${PROJECT_SOURCE_DIR}/tests/headless_env.cpp")
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
    target_link_libraries(${name} PRIVATE ${deps} qx_test_support GTest::gmock GTest::gtest
                          GTest::gtest_main)
    target_compile_options(${name} PRIVATE ${QX_WARNINGS})
    target_compile_definitions(${name} PRIVATE
        QX_TEST_DATA_DIR="${dir}/data"
        QX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        QX_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        WORKING_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
endfunction()
