# Shared helpers for the module, test, benchmark and fuzz targets.

set(KOV_WARNINGS -Wall -Wextra)

# kov_library(<name> SOURCES ... [DEPS ...]) : one static library per source folder.
# Includes are root-relative; the root reaches users through kov_base, the one target that
# publishes it, so every other library keeps it private.
function(kov_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${KOV_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# kov_test(<name> LABELS a;b SOURCES ... DEPS ... [ENV k=v...])
# Every test runs with the offscreen Qt platform; window tests that need X are labelled "window".
# No test reaches a session bus: without an address Qt's accessibility bridge has libdbus
# fork a launcher at a window's first show, and a fork while other threads of a
# sanitized program allocate (a web engine's, a graph's) can leave the child stuck.
function(kov_test name)
  cmake_parse_arguments(ARG "" "" "LABELS;SOURCES;DEPS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KOV_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KOV_TESTDATA_DIR="${KOV_TESTDATA_DIR}"
    KOV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  # gtest_discover_tests splits list-valued PROPERTIES (two labels become a label and a
  # stray property name, and the environment is lost), so the labels and the environment
  # are set by a file that CTest includes after the discovered tests.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
  set(env QT_QPA_PLATFORM=offscreen DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/kovplayer-test-bus ${ARG_ENV})
  set(props ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
  file(WRITE ${props}
    "if(${name}_TESTS)\n"
    "  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS [==[${ARG_LABELS}]==]\n"
    "                      ENVIRONMENT [==[${env}]==])\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${props})
endfunction()

# kov_benchmark(<name> SOURCES ... DEPS ...)
function(kov_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE ${KOV_WARNINGS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# kov_fuzzer(<name> SOURCES ... DEPS ... [CORPUS dir...] [SEED_SOURCES file...])
# SEED_SOURCES make a program, linked with the writers, that writes seeds into a
# folder given as its argument; a CTest fixture runs it before the replay.
# Always builds <name>_replay, which runs the target over every corpus file; it is a CTest
# test, so the sanitizer preset replays the corpus. With KOV_FUZZ on (clang) it also builds
# the libFuzzer binary <name>.
function(kov_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;CORPUS;SEED_SOURCES" ${ARGN})
  set(ARG_SEED_GENERATOR "")
  if(ARG_SEED_SOURCES AND TARGET kov_writers)
    set(ARG_SEED_GENERATOR ${name}_seedgen)
    add_executable(${ARG_SEED_GENERATOR} ${ARG_SEED_SOURCES})
    target_compile_options(${ARG_SEED_GENERATOR} PRIVATE ${KOV_WARNINGS})
    target_include_directories(${ARG_SEED_GENERATOR} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${ARG_SEED_GENERATOR} PRIVATE kov_writers)
  endif()
  add_executable(${name}_replay ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_include_directories(${name}_replay PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name}_replay PRIVATE ${ARG_DEPS})
  set(dirs "")
  foreach(d ${ARG_CORPUS})
    list(APPEND dirs ${d})
  endforeach()
  if(ARG_SEED_GENERATOR)
    set(gen_dir ${CMAKE_CURRENT_BINARY_DIR}/${name}_seeds)
    add_test(NAME ${name}_seeds COMMAND ${ARG_SEED_GENERATOR} ${gen_dir})
    set_tests_properties(${name}_seeds PROPERTIES FIXTURES_SETUP ${name}_seeds LABELS "fuzz")
    list(APPEND dirs ${gen_dir})
  endif()
  if(KOV_TESTS)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${dirs})
    set_tests_properties(${name}_replay PROPERTIES LABELS "fuzz" TIMEOUT 600)
    if(ARG_SEED_GENERATOR)
      set_tests_properties(${name}_replay PROPERTIES FIXTURES_REQUIRED ${name}_seeds)
    endif()
  endif()
  if(KOV_FUZZ)
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  endif()
endfunction()
