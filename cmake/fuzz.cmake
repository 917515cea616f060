# Every tests/fuzz/*_fuzz.cpp becomes one libFuzzer executable (never part of the tests).
# The library is instrumented by the "fuzz" preset (-fsanitize=fuzzer-no-link,address,undefined);
# only the targets link libFuzzer's driver. `cmake --build --preset fuzz --target fuzz` builds all.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "TREVALON_FUZZ needs clang (libFuzzer); use the fuzz preset")
endif()
file(GLOB TREVALON_FUZZ_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
add_custom_target(fuzz)
foreach(f ${TREVALON_FUZZ_FILES})
  get_filename_component(n ${f} NAME_WE)
  add_executable(${n} ${f})
  target_link_libraries(${n} PRIVATE trevalon_core trevalon_warnings)
  target_link_options(${n} PRIVATE -fsanitize=fuzzer)
  target_compile_definitions(${n} PRIVATE TREVALON_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  set_target_properties(${n} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  add_dependencies(fuzz ${n})
endforeach()
