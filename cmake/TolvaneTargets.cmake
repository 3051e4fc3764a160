# One static library per source folder: every .cpp of the folder is part of it, so adding a file
# needs no list to be edited.
function(tolvane_library name dir)
  file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)  # a folder whose first sources have not landed yet
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  if(ARGN)
    target_link_libraries(${name} ${scope} ${ARGN})
  endif()
endfunction()

# The client's resource script, linked into Tolvane.exe and into every test program so that
# string-table lookups behave as in the client.
set(TOLVANE_RC ${PROJECT_SOURCE_DIR}/src/KVClient/res/Tolvane.rc)

# A GoogleTest program of the given sources; each test case is one ctest test, listed at ctest time
# through Wine (so a plain build needs no Wine). FIXTURE names a ctest fixture every case needs
# (a server the area's tests talk to).
function(tolvane_test name)
  cmake_parse_arguments(T "" "FIXTURE" "SOURCES;LIBS" ${ARGN})
  set(fixture_property)
  if(T_FIXTURE)
    set(fixture_property FIXTURES_REQUIRED ${T_FIXTURE})
  endif()
  add_executable(${name} ${T_SOURCES} ${TOLVANE_RC})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300 ${fixture_property})
endfunction()
