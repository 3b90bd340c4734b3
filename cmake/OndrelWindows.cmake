# What a Windows build (cross-built with mingw-w64, see cmake/toolchains/) needs
# that a Linux build takes from the system: GoogleTest built from Debian's
# sources, the header-only JSON library, and tests that run under Wine.

# Windows 7 is the oldest system the programs are built for.
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601)
# Resources carry what a program file brings along (the packaging stub's manager).
enable_language(RC)

# GoogleTest from its sources, with the cross compiler; its targets keep the
# names a Linux build gets from find_package (GTest::gtest, GTest::gmock, ...).
set(ONDREL_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${ONDREL_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# The JSON library is header-only: its headers alone, without the rest of the
# build machine's include directory.
set(ondrel_json_include ${CMAKE_BINARY_DIR}/nlohmann_json/include)
file(COPY /usr/include/nlohmann DESTINATION ${ondrel_json_include})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${ondrel_json_include})

# What the build and the tests run of their own programs runs under Wine.
set(ONDREL_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix CACHE PATH "Wine prefix the tests run in")
set(CMAKE_CROSSCOMPILING_EMULATOR bash ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh ${ONDREL_WINE_PREFIX})

# Under Wine a test program runs once as a whole, not once per test case: a Wine
# start costs far more than a test. Each program's test is the whole program,
# judged by its XML report as well as by its exit code (a program that cannot
# start under Wine may end with 0 and without a word). This replaces GoogleTest's
# discovery, so the test folders register their programs as on Linux.
function(gtest_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 discover "" "TEST_PREFIX;DISCOVERY_TIMEOUT" "PROPERTIES")
  set(name "${discover_TEST_PREFIX}${target}")
  add_test(NAME ${name}
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/wine-gtest.sh ${ONDREL_WINE_PREFIX}
            $<TARGET_FILE:${target}> ${CMAKE_CURRENT_BINARY_DIR}/${target}.xml)
  set_tests_properties(${name} PROPERTIES LABELS wine)
  if(discover_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${discover_PROPERTIES})
  endif()
endfunction()
