# One static library per source folder: every .cpp of the folder (not of its sub-folders).
function(brim_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# A batch includes its sources by their full path, so __FILE__, which every test assertion records,
# would name the checkout's folder and no other checkout could reuse the compilation.
function(brim_relative_file_names target)
  target_compile_options(${target} PRIVATE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
endfunction()

# One GoogleTest executable per test folder; every case becomes a CTest test that needs the
# throwaway PostgreSQL fixture (starting it is cheap and most folders use it).
function(brim_test name)
  # ONE_PROCESS: the cases share a fixture made once per run of the program (one database for all
  # of them), so the program is one test of CTest rather than one process per case.
  cmake_parse_arguments(ARG "ONE_PROCESS" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE test_support ${ARG_DEPS} GTest::gtest Qt6::Test)
  brim_relative_file_names(${name})
  if(ARG_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${name})
    # Such a program runs many cases one after another: started first, it does not end the run
    # alone while every other core waits.
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED pg ENVIRONMENT "BRIM_PGDIR=${BRIM_PGDIR}" COST 1000)
  else()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES
        FIXTURES_REQUIRED pg
        ENVIRONMENT "BRIM_PGDIR=${BRIM_PGDIR}")
  endif()
endfunction()
