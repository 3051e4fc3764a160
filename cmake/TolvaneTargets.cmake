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

# Tiff32.dll beside a program: programs that link the cover renderer (or the DLL itself) bind it
# at load time, and Windows looks for it in the program's folder.
function(tolvane_copy_tiff32 name)
  add_dependencies(${name} Tiff32)
  add_custom_command(TARGET ${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Tiff32> $<TARGET_FILE_DIR:${name}>)
endfunction()

# Sets a property on every listed case of a test program, through a file that ctest includes after
# the listing's own file, which names the cases (the listing's PROPERTIES argument loses escaped
# semicolons on its way through). VALUE is written into that file as it is given.
function(tolvane_test_property name tag property value)
  set(file ${CMAKE_CURRENT_BINARY_DIR}/${name}_${tag}.cmake)
  file(WRITE ${file} "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES ${property} ${value})\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${file})
endfunction()

# Runs the program's ctest tests through scripts/gtest-verdict.sh, in the mode the further
# arguments give (none: one GoogleTest case; CASES: all the cases the program runs; DONE LINE: a
# program of our own that ends with that line).
function(tolvane_verdict name)
  cmake_parse_arguments(PARSE_ARGV 1 V "CASES" "DONE" "")
  set(verdict bash ${PROJECT_SOURCE_DIR}/scripts/gtest-verdict.sh)
  if(V_CASES)
    list(APPEND verdict --cases)
  elseif(DEFINED V_DONE)
    list(APPEND verdict --done ${V_DONE})
  endif()
  get_target_property(emulator ${name} CROSSCOMPILING_EMULATOR)
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${verdict};${emulator}")
endfunction()

# A GoogleTest program of the given sources, with the entry of tests/support/main (its tests, or a
# child mode that a test starts as a process of its own); each test case is one ctest test, listed at ctest time
# through Wine (so a plain build needs no Wine). FIXTURE names one or more ctest fixtures every
# case needs (a server the area's tests talk to, a volume they use). ENVIRONMENT adds NAME=VALUE
# settings to the program's tests, set over the harness's own; write a ';' inside a value as "\;", e.g.
#   ENVIRONMENT "WINEDLLOVERRIDES=mscoree,mshtml=\;rasapi32=n"
# They are applied by a file that ctest includes after the listing, because the listing's own
# PROPERTIES argument loses escaped semicolons on its way through. RESOURCE_LOCK names one or more
# resources whose tests never run at the same time (programs that share named events, window
# titles or the default printer); several locks, or several fixtures, are applied the same way,
# for the same reason.
# RUN_SERIAL runs each of the program's tests alone.
function(tolvane_test name)
  cmake_parse_arguments(PARSE_ARGV 1 T "RUN_SERIAL" "" "SOURCES;LIBS;ENVIRONMENT;RESOURCE_LOCK;FIXTURE")
  set(extra_properties)
  list(LENGTH T_RESOURCE_LOCK lock_count)
  if(lock_count EQUAL 1)
    list(APPEND extra_properties RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
  if(T_RUN_SERIAL)
    list(APPEND extra_properties RUN_SERIAL TRUE)
  endif()
  list(LENGTH T_FIXTURE fixture_count)
  if(fixture_count EQUAL 1)
    list(APPEND extra_properties FIXTURES_REQUIRED ${T_FIXTURE})
  endif()
  add_executable(${name} ${T_SOURCES} ${TOLVANE_RC})
  target_link_libraries(${name} PRIVATE ${T_LIBS} testmain GTest::gtest)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  tolvane_copy_tiff32(${name})
  # Each case runs through the verdict script, which passes it only when its program ends with exit
  # code 0 and GoogleTest reports it passed: under Wine a program that dies of a stack overflow can
  # end with exit code 0, and one that passed can still crash at its exit. A case GoogleTest skipped
  # in a program that ended with exit code 0 says "[  SKIPPED ]", which the listing's own property
  # turns into a skip.
  tolvane_verdict(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ${extra_properties} TIMEOUT 300)
  if(lock_count GREATER 1)
    tolvane_test_property(${name} locks RESOURCE_LOCK "[==[${T_RESOURCE_LOCK}]==]")
  endif()
  if(fixture_count GREATER 1)
    tolvane_test_property(${name} fixtures FIXTURES_REQUIRED "[==[${T_FIXTURE}]==]")
  endif()
  if(T_ENVIRONMENT)
    set(changes "")
    foreach(setting IN LISTS T_ENVIRONMENT)
      string(FIND "${setting}" "=" eq)
      string(SUBSTRING "${setting}" 0 ${eq} variable)
      math(EXPR eq "${eq} + 1")
      string(SUBSTRING "${setting}" ${eq} -1 value)
      if(changes)
        string(APPEND changes ";")
      endif()
      string(APPEND changes "${variable}=set:${value}")
    endforeach()
    tolvane_test_property(${name} environment ENVIRONMENT_MODIFICATION "[==[${changes}]==]")
  endif()
endfunction()
