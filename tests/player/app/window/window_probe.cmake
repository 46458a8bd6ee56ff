# kov_window_probe(<Suite> SOURCES ... [DEPS ...] [SCREEN WxHxD] [LABELS ...]): a probe of
# the stand-alone player in real windows (the child-player fixture), and the test <Suite>
# that runs it on an Xvfb server of its own. Included by tests/CMakeLists.txt, so every
# test folder may use it.
function(kov_window_probe suite)
  cmake_parse_arguments(ARG "" "SCREEN" "SOURCES;DEPS;LABELS" ${ARGN})
  if(NOT ARG_SCREEN)
    set(ARG_SCREEN 1024x768x24)
  endif()
  if(NOT ARG_LABELS)
    set(ARG_LABELS app window)
  endif()
  string(TOLOWER ${suite} lower)
  set(probe app_${lower}_probe)
  add_executable(${probe} ${ARG_SOURCES})
  target_compile_options(${probe} PRIVATE ${KOV_WARNINGS})
  target_include_directories(${probe} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${probe} PRIVATE kov_writers kov_test_support kov_test_qt_application ${ARG_DEPS}
    GTest::gtest GTest::gtest_main xcb)
  target_compile_definitions(${probe} PRIVATE KOV_BARE_PLAYER="$<TARGET_FILE:kovplayer_bare>")
  add_dependencies(${probe} kovplayer_bare)
  kov_test(app_${lower}_tests LABELS "${ARG_LABELS}"
    SOURCES ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/probe_on_xvfb_test.cpp
    DEPS Qt6::Core)
  target_compile_definitions(app_${lower}_tests PRIVATE
    KOV_PROBE="$<TARGET_FILE:${probe}>" KOV_PROBE_SUITE=${suite} KOV_PROBE_SCREEN="${ARG_SCREEN}")
  add_dependencies(app_${lower}_tests ${probe})
endfunction()
