# One static library per source folder: every .cpp of the folder (not of its sub-folders).
function(brim_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  brim_check_layers(${name} DEPS ${ARG_DEPS} SOURCES ${sources})
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  brim_moc_if_needed(${name} ${sources})
endfunction()

# The layers are kept by the build. Every folder's headers can be reached from src/, so a library
# names in DEPS only libraries made before it (the folders in the order of BRIM_FOLDERS, a folder's
# logic before its windows), and its sources include the headers of its own library and of the
# libraries it uses, directly or through another, and of no other library. A library's uses are
# recorded for those made after it.
function(brim_check_layers name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  set(uses ${name})
  foreach(dep ${ARG_DEPS})
    get_property(known GLOBAL PROPERTY BRIM_USES_${dep} SET)
    if(known)
      get_property(dep_uses GLOBAL PROPERTY BRIM_USES_${dep})
      list(APPEND uses ${dep_uses})
    elseif(NOT TARGET ${dep})
      message(FATAL_ERROR "${name} uses ${dep}, which is not a library made before it: a library may use only "
                          "the libraries of folders before its own in BRIM_FOLDERS")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES uses)
  set_property(GLOBAL PROPERTY BRIM_USES_${name} ${uses})
  foreach(source ${ARG_SOURCES})
    file(STRINGS ${source} includes REGEX "^#include \"[a-z_]+/")
    foreach(include ${includes})
      string(REGEX MATCH "\"([a-z_]+)/(([a-z_]+)/)?" path ${include})
      set(library ${CMAKE_MATCH_1})
      # A sub-folder with a library of its own (windows/, charts/) is that library.
      if(CMAKE_MATCH_3 AND EXISTS ${PROJECT_SOURCE_DIR}/src/${CMAKE_MATCH_1}/${CMAKE_MATCH_3}/CMakeLists.txt)
        set(library ${CMAKE_MATCH_1}_${CMAKE_MATCH_3})
      endif()
      if(NOT library IN_LIST uses)
        cmake_path(RELATIVE_PATH source BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
        message(FATAL_ERROR "${source}: ${include}, but ${name} does not use ${library}: a library includes "
                            "only its own headers and those of the libraries it uses")
      endif()
    endforeach()
  endforeach()
endfunction()

# Qt's meta-object compiler runs only on the headers that declare a QObject class, each once, as
# its own build step. It is given no include folders: following every Qt header a class includes
# took it ten times as long and changed nothing it writes, since a class's meta-object code names
# its types as they are written.
function(brim_moc_if_needed target)
  set(headers)
  foreach(source ${ARGN})
    file(STRINGS ${source} declares REGEX "Q_OBJECT")
    if(declares)
      list(APPEND headers ${source})
    endif()
  endforeach()
  if(NOT headers)
    return()
  endif()
  # The generated files are compiled together, in one file of their own: in a batch of the
  # library's sources they would meet the macros of whatever system header a source includes.
  qt_wrap_cpp(meta_objects ${headers})
  set_source_files_properties(${meta_objects} PROPERTIES HEADER_FILE_ONLY ON)
  set(all ${CMAKE_CURRENT_BINARY_DIR}/${target}_meta_objects.cpp)
  set(text "")
  foreach(meta_object ${meta_objects})
    cmake_path(GET meta_object FILENAME file)
    string(APPEND text "#include \"${file}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${all} CONTENT "${text}")
  set_source_files_properties(${all} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_sources(${target} PRIVATE ${meta_objects} ${all})
endfunction()

# A batch includes its sources by their full path, so __FILE__, which every test assertion records,
# would name the checkout's folder and no other checkout could reuse the compilation.
function(brim_relative_file_names target)
  target_compile_options(${target} PRIVATE -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
endfunction()

# One GoogleTest executable per test folder, run by CTest as a few shards (GoogleTest's own
# sharding: each shard a process running every n-th case). Starting a process, its application
# and its first connections costs more than most cases, so a process per case spent most of the
# suite's time starting; a few shards per program still keep every core busy.
# ONE_PROCESS: the cases share a fixture made once per run of the program (one database for all
# of them), so the program is one shard.
# DESKTOP: the cases type on a real X display, each shard on a desktop of its own
# (scripts/desktop.sh).
# To run some cases only: GTEST_FILTER='Suite.*' ctest -R <program>.
set(BRIM_CASES_PER_SHARD 16)
set(BRIM_MAX_SHARDS 8)

function(brim_test name)
  cmake_parse_arguments(ARG "ONE_PROCESS;DESKTOP" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE test_support ${ARG_DEPS} GTest::gtest Qt6::Test)
  brim_relative_file_names(${name})
  set(environment "BRIM_PGDIR=${BRIM_PGDIR}")
  set(command ${name})
  if(ARG_DESKTOP)
    set(command ${PROJECT_SOURCE_DIR}/scripts/desktop.sh $<TARGET_FILE:${name}>)
  endif()
  if(ARG_ONE_PROCESS)
    add_test(NAME ${name} COMMAND ${command})
    # Such a program runs many cases one after another: started first, it does not end the run
    # alone while every other core waits.
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED pg ENVIRONMENT "${environment}" COST 1000)
    return()
  endif()
  brim_count_cases(cases ${sources})
  math(EXPR shards "(${cases} + ${BRIM_CASES_PER_SHARD} - 1) / ${BRIM_CASES_PER_SHARD}")
  if(shards GREATER BRIM_MAX_SHARDS)
    set(shards ${BRIM_MAX_SHARDS})
  elseif(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    add_test(NAME ${name}_${shard} COMMAND ${command})
    set_tests_properties(${name}_${shard} PROPERTIES
      FIXTURES_REQUIRED pg
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}"
      COST ${cases})
  endforeach()
endfunction()

# The number of cases written in the sources (a parameterised case counts once): enough to size
# the shards, which split whatever cases the program has.
function(brim_count_cases out)
  set(count 0)
  foreach(source ${ARGN})
    file(STRINGS ${source} lines REGEX "^(TEST|TEST_F|TEST_P)\\(")
    list(LENGTH lines n)
    math(EXPR count "${count} + ${n}")
  endforeach()
  set(${out} ${count} PARENT_SCOPE)
endfunction()
