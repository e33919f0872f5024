# The editor's marker icons, drawn with cairo by a build-time program and
# compiled in as PNG bytes (library pictrix_marker_icons, linked through
# pictrix_resources).
set(marker_dir ${CMAKE_CURRENT_LIST_DIR})
set(marker_source ${CMAKE_BINARY_DIR}/generated/res/markers/marker_icons_data.cpp)

add_executable(pictrix_generate_marker_icons ${marker_dir}/generate_marker_icons.cpp)
target_link_libraries(pictrix_generate_marker_icons PRIVATE PkgConfig::CAIRO)

# The sanitizer build also instruments the generator; cairo's caches are
# not leaks worth failing the build over.
add_custom_command(
  OUTPUT ${marker_source}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated/res/markers
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:pictrix_generate_marker_icons> ${marker_source}
  DEPENDS pictrix_generate_marker_icons
  COMMENT "Drawing the marker icons"
  VERBATIM)

add_library(pictrix_marker_icons STATIC ${marker_dir}/marker_icons.cpp ${marker_source})
target_link_libraries(pictrix_resources PUBLIC pictrix_marker_icons)
