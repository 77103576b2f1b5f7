# Precompiled headers: the Qt and standard headers that most files include, one set for each kind
# of target (logic, windows, tests), compiled once by a small target of its own and reused by every
# target of the kind. A precompiled header is refused where a definition it was made with is
# missing, so that target has only the definitions every target of its kind has; the others may add
# theirs, which these headers never read (QTest, whose headers read the linked Qt modules, is left
# out for that reason).
set(BRIM_PCH_logic <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QHash> <QList> <QLocale> <QMap>
    <QRegularExpression> <QSet> <QString> <QStringList> <algorithm> <array> <cmath> <functional>
    <memory> <optional> <stdexcept> <vector>)
set(BRIM_PCH_windows ${BRIM_PCH_logic} <QApplication> <QCheckBox> <QComboBox> <QDateEdit> <QGridLayout>
    <QGroupBox> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QPushButton> <QRadioButton>
    <QTableWidget> <QVBoxLayout> <QWidget>)
set(BRIM_PCH_tests ${BRIM_PCH_windows} <QTemporaryDir> <gtest/gtest.h>)

# brim_precompiled_set(kind libraries...): the target compiling the set of a kind, linking only the
# libraries that every target of the kind links.
function(brim_precompiled_set kind)
  set(source ${PROJECT_BINARY_DIR}/pch_${kind}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled headers of the ${kind} targets.\n")
  add_library(brim_pch_${kind} OBJECT ${source})
  target_link_libraries(brim_pch_${kind} PRIVATE ${ARGN})
  target_precompile_headers(brim_pch_${kind} PRIVATE ${BRIM_PCH_${kind}})
endfunction()

brim_precompiled_set(logic Qt6::Core)
brim_precompiled_set(windows Qt6::Widgets)
brim_precompiled_set(tests Qt6::Widgets Qt6::Test GTest::gtest)

function(brim_precompiled_headers target kind)
  target_precompile_headers(${target} REUSE_FROM brim_pch_${kind})
endfunction()

# One static library per source folder: every .cpp of the folder (not of its sub-folders). The
# windows libraries are those named <folder>_windows.
function(brim_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(name MATCHES "_windows$")
    brim_precompiled_headers(${name} windows)
  else()
    brim_precompiled_headers(${name} logic)
  endif()
endfunction()

# One GoogleTest executable per test folder; every case becomes a CTest test that needs the
# throwaway PostgreSQL fixture (starting it is cheap and most folders use it).
function(brim_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE test_support ${ARG_DEPS} GTest::gtest Qt6::Test)
  brim_precompiled_headers(${name} tests)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES
      FIXTURES_REQUIRED pg
      ENVIRONMENT "BRIM_PGDIR=${BRIM_PGDIR}")
endfunction()
