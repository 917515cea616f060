# The platform bridge's JNI tests run against a real JVM inside the test process: the Java
# stand-ins of the device toolkit are compiled here with the JDK whose libjvm we link, and
# test_platform gets libjvm, the path of the compiled classes and exported symbols (the JVM
# binds the toolkit's native callbacks to the functions the executable exports).
if(NOT TARGET test_platform)
  return()
endif()

# Use the javac of the JDK that owns the libjvm found at the root (class files must be readable
# by that JVM, and other JDKs may be first on PATH).
get_filename_component(_trevalon_jvm_dir "${JAVA_JVM_LIBRARY}" DIRECTORY)
get_filename_component(_trevalon_jdk_home "${_trevalon_jvm_dir}/../.." ABSOLUTE)
find_program(TREVALON_JAVAC javac HINTS "${_trevalon_jdk_home}/bin" NO_DEFAULT_PATH)
if(NOT TREVALON_JAVAC)
  find_package(Java 17 REQUIRED COMPONENTS Development)
  set(TREVALON_JAVAC "${Java_JAVAC_EXECUTABLE}")
endif()

file(GLOB_RECURSE TREVALON_PLATFORM_JAVA_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/platform/java/*.java)
set(TREVALON_PLATFORM_JAVA_CLASSES "${PROJECT_BINARY_DIR}/platform_java_classes")
set(_trevalon_java_stamp "${PROJECT_BINARY_DIR}/platform_java_classes.stamp")
add_custom_command(
  OUTPUT ${_trevalon_java_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${TREVALON_PLATFORM_JAVA_CLASSES}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TREVALON_PLATFORM_JAVA_CLASSES}
  COMMAND ${TREVALON_JAVAC} --release 17 -Xlint:all -Werror -encoding UTF-8 -d ${TREVALON_PLATFORM_JAVA_CLASSES}
          ${TREVALON_PLATFORM_JAVA_SOURCES}
  COMMAND ${CMAKE_COMMAND} -E touch ${_trevalon_java_stamp}
  DEPENDS ${TREVALON_PLATFORM_JAVA_SOURCES}
  COMMENT "Compiling the Java toolkit stand-ins for the platform tests"
  VERBATIM)
add_custom_target(platform_java_classes DEPENDS ${_trevalon_java_stamp})

add_dependencies(test_platform platform_java_classes)
target_link_libraries(test_platform PRIVATE ${JAVA_JVM_LIBRARY})
target_compile_definitions(test_platform PRIVATE
  TREVALON_PLATFORM_JAVA_CLASSES="${TREVALON_PLATFORM_JAVA_CLASSES}")
set_target_properties(test_platform PROPERTIES
  ENABLE_EXPORTS ON
  BUILD_RPATH "${_trevalon_jvm_dir}")
