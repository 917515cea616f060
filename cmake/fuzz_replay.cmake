# A normal (gcc, non-fuzz) build of every tests/fuzz/*_fuzz.cpp with a small main that feeds it
# each file of a corpus: build/fuzz-replay/<name>_replay DIR. .ci/run replays the seed corpus
# with them after the tests (in the sanitizer build too), so an input that once broke a parser
# keeps being run without clang or libFuzzer.
file(GLOB TREVALON_FUZZ_REPLAY_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
add_custom_target(fuzz_replay ALL)
foreach(f ${TREVALON_FUZZ_REPLAY_FILES})
  get_filename_component(n ${f} NAME_WE)
  add_executable(${n}_replay ${f} ${PROJECT_SOURCE_DIR}/tests/fuzz/replay/ReplayMain.cpp)
  target_link_libraries(${n}_replay PRIVATE trevalon_core trevalon_warnings)
  target_compile_definitions(${n}_replay PRIVATE TREVALON_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${n}_replay PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz-replay)
  add_dependencies(fuzz_replay ${n}_replay)
endforeach()
