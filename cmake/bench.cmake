# Every bench/*_bench.cpp becomes one Google Benchmark executable (never part of the tests).
find_package(benchmark REQUIRED)
file(GLOB TREVALON_BENCH_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*_bench.cpp)
foreach(f ${TREVALON_BENCH_FILES})
  get_filename_component(n ${f} NAME_WE)
  # These drive the board through the tests' world helpers, or the game in a virtual display.
  if(NOT TARGET trevalon_test_support AND n MATCHES "^(play|music_sync|startup|draw_cost)_bench$")
    continue()
  endif()
  add_executable(${n} ${f})
  target_link_libraries(${n} PRIVATE $<TARGET_NAME_IF_EXISTS:trevalon_test_support> trevalon_core benchmark::benchmark_main trevalon_warnings)
  target_compile_definitions(${n} PRIVATE
    TREVALON_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TREVALON_STAGED_ASSETS="${TREVALON_STAGED_ASSETS}")
  set_target_properties(${n} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endforeach()

# The start-up benchmark's bare SDL program; its probe comes with the tests (tests.cmake).
if(TARGET startup_bench)
  add_executable(bare_first_frame ${PROJECT_SOURCE_DIR}/bench/startup/bare_first_frame.cpp)
  target_link_libraries(bare_first_frame PRIVATE SDL2::SDL2 trevalon_warnings)
  set_target_properties(bare_first_frame PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
  target_compile_definitions(startup_bench PRIVATE TREVALON_STARTUP_PROBE="$<TARGET_FILE:first_present_probe>")
  add_dependencies(startup_bench first_present_probe bare_first_frame trevalon)
endif()
