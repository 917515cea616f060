# Every bench/*_bench.cpp becomes one Google Benchmark executable (never part of the tests).
find_package(benchmark REQUIRED)
file(GLOB TREVALON_BENCH_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/*_bench.cpp)
foreach(f ${TREVALON_BENCH_FILES})
  get_filename_component(n ${f} NAME_WE)
  # The play and sync benchmarks drive the board through the tests' world helpers.
  if(NOT TARGET trevalon_test_support AND n MATCHES "^(play|music_sync)_bench$")
    continue()
  endif()
  add_executable(${n} ${f})
  target_link_libraries(${n} PRIVATE $<TARGET_NAME_IF_EXISTS:trevalon_test_support> trevalon_core benchmark::benchmark_main trevalon_warnings)
  target_compile_definitions(${n} PRIVATE
    TREVALON_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    TREVALON_STAGED_ASSETS="${TREVALON_STAGED_ASSETS}")
  set_target_properties(${n} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
endforeach()
