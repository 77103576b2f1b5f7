# Precompiled headers: the Qt and standard headers that most files include, one set for each kind
# of target (logic, windows, tests). The first target of a kind compiles its set and the others reuse
# it: their compile options are the same, and the definitions that differ are never read by these
# headers (which is why QTest, whose headers read the linked Qt modules, is not among them).
set(BRIM_PCH_logic <QByteArray> <QDate> <QDateTime> <QDir> <QFile> <QHash> <QList> <QLocale> <QMap>
    <QRegularExpression> <QSet> <QString> <QStringList> <algorithm> <array> <cmath> <functional>
    <memory> <optional> <stdexcept> <vector>)
set(BRIM_PCH_windows ${BRIM_PCH_logic} <QApplication> <QCheckBox> <QComboBox> <QDateEdit> <QGridLayout>
    <QGroupBox> <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QListWidget> <QPushButton> <QRadioButton>
    <QTableWidget> <QVBoxLayout> <QWidget>)
set(BRIM_PCH_tests ${BRIM_PCH_windows} <QTemporaryDir> <gtest/gtest.h>)

function(brim_precompiled_headers target kind)
  get_property(owner GLOBAL PROPERTY BRIM_PCH_OWNER_${kind})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${BRIM_PCH_${kind}})
    set_property(GLOBAL PROPERTY BRIM_PCH_OWNER_${kind} ${target})
  endif()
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
