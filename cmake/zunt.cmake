# zunt_library(NAME SOURCES... DEPS ...): a static library whose headers are included from the
# repository root ("platform/engine/world.h").
function(zunt_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# zunt_test(NAME LABEL label SOURCES... DEPS ... [PROPERTIES name value ...]): one GoogleTest
# binary; every test in it carries the folder's label, so `ctest -L engine` runs one layer, and the
# test properties given (PROCESSORS for a test that starts programs of its own, say).
function(zunt_test name)
  cmake_parse_arguments(ARG "" "LABEL" "SOURCES;DEPS;PROPERTIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} NO_PRETTY_VALUES PROPERTIES LABELS ${ARG_LABEL} ${ARG_PROPERTIES}
                       DISCOVERY_TIMEOUT 60)
endfunction()

include(GoogleTest)
