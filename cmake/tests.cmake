# Every folder under tests/ that holds *_test.cpp files becomes one test executable,
# named after the folder: tests/engine/core -> test_engine_core.
find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB_RECURSE TREVALON_TEST_SUPPORT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/support/*.cpp)
list(FILTER TREVALON_TEST_SUPPORT_SOURCES EXCLUDE REGEX "/tests/support/faultserver/")
add_library(trevalon_test_support STATIC ${TREVALON_TEST_SUPPORT_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
target_include_directories(trevalon_test_support PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(trevalon_test_support PUBLIC trevalon_core GTest::gtest GTest::gmock PRIVATE trevalon_warnings)
target_compile_definitions(trevalon_test_support PUBLIC
  TREVALON_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  TREVALON_BINARY_DIR="${PROJECT_BINARY_DIR}"
  TREVALON_STAGED_ASSETS="${TREVALON_STAGED_ASSETS}")

# The song server that misbehaves on purpose, run by the download tests beside nginx.
add_executable(trevalon_faultserver ${PROJECT_SOURCE_DIR}/tests/support/faultserver/SongFaultServer.cpp
                                    ${PROJECT_SOURCE_DIR}/tests/support/faultserver/faultserver_main.cpp)
target_link_libraries(trevalon_faultserver PRIVATE trevalon_core trevalon_warnings)
target_include_directories(trevalon_faultserver PRIVATE ${PROJECT_SOURCE_DIR}/tests)
set_target_properties(trevalon_faultserver PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)

file(GLOB_RECURSE TREVALON_TEST_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/*_test.cpp)
set(TREVALON_TEST_DIRS "")
foreach(f ${TREVALON_TEST_FILES})
  get_filename_component(d ${f} DIRECTORY)
  if(NOT d MATCHES "/tests/fuzz")
    list(APPEND TREVALON_TEST_DIRS ${d})
  endif()
endforeach()
list(REMOVE_DUPLICATES TREVALON_TEST_DIRS)

foreach(d ${TREVALON_TEST_DIRS})
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/tests ${d})
  string(REPLACE "/" "_" name "test_${rel}")
  file(GLOB srcs CONFIGURE_DEPENDS ${d}/*_test.cpp)
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE trevalon_test_support trevalon_core GTest::gtest_main trevalon_warnings)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  add_dependencies(${name} trevalon_faultserver)
  if(TARGET stage_assets)
    add_dependencies(${name} stage_assets)
  endif()
  # The soak and kill runs keep a game process busy beside the test itself, and the song server's
  # load test two nginx workers: ctest counts two processors for them, so they do not crowd the
  # timing-sensitive tests.
  set(processors 1)
  if(name STREQUAL "test_soak" OR name STREQUAL "test_deploy")
    set(processors 2)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
    PROPERTIES TIMEOUT 300 PROCESSORS ${processors} ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()

# The start-up probe, preloaded into a program to write when its SDL start-up steps begin and end
# (the window test of the game's start-up order reads it; so does bench/startup_bench).
add_library(first_present_probe SHARED ${PROJECT_SOURCE_DIR}/bench/startup/first_present_probe.cpp)
target_link_libraries(first_present_probe PRIVATE SDL2::SDL2 ${CMAKE_DL_LIBS} trevalon_warnings)
target_include_directories(first_present_probe PRIVATE $<TARGET_PROPERTY:SDL2_mixer::SDL2_mixer,INTERFACE_INCLUDE_DIRECTORIES>)
set_target_properties(first_present_probe PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
if(TARGET test_window)
  target_compile_definitions(test_window PRIVATE TREVALON_STARTUP_PROBE="$<TARGET_FILE:first_present_probe>")
  add_dependencies(test_window first_present_probe trevalon)
endif()

# Tests paced by the real audio device's clock measure milliseconds of real time: they run alone,
# after the others, so a busy machine's other tests cannot steal their frames.
set(TREVALON_REALTIME_TESTS
  BlocksLayerMusicSyncTest.AWholeSongOnTheRealMixerStaysWithinTenMillisecondsOfTheMusic
  GameSceneWindow.EscapePausesAndContinuesOnTheBeatAndAFocusLossPausesUntilTheNextTouch
  SdlAudioEngine.MusicClockIsSmoothMonotonicAndTiedToTheMixer
  SdlAudioEngine.MusicClockReadsTheWrittenOutputAfterSeeksAndPauses
  CalibrationOnTheMixer.ClicksAreHeardWhereTheMusicClockSaysTheyAre
  SettingsOnTheMixer.SoundSwitchSilencesTheOutputAtOnceAndStaysOff)
file(WRITE ${PROJECT_BINARY_DIR}/realtime_tests.cmake
  "set_tests_properties(${TREVALON_REALTIME_TESTS} PROPERTIES RUN_SERIAL TRUE)\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${PROJECT_BINARY_DIR}/realtime_tests.cmake)

# The folders of src/ stand in floors (src/README.md): every include runs down. The second test
# checks the check itself on a small tree with includes that run up.
add_test(NAME IncludeFloors.EveryIncludeOfTheGameAndEngineRunsDown
  COMMAND bash ${PROJECT_SOURCE_DIR}/tools/check_include_floors.sh ${PROJECT_SOURCE_DIR})
add_test(NAME IncludeFloors.AnUpwardIncludeFailsTheCheckAndIsNamed
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/layout/include_floors_test.sh
          ${PROJECT_SOURCE_DIR}/tools/check_include_floors.sh)

# The install test runs `cmake --install` of this tree.
if(TARGET test_desktop)
  target_compile_definitions(test_desktop PRIVATE TREVALON_CMAKE_COMMAND="${CMAKE_COMMAND}")
endif()
