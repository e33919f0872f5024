# The program's pictures and icons, drawn with cairo by a build-time
# program into PNG and .ico files that res/pictrix.rc compiles in.
set(images_dir ${CMAKE_CURRENT_LIST_DIR})
set(images_output ${CMAKE_BINARY_DIR}/generated/res/images)
set(images_stamp ${images_output}/images.stamp)

add_executable(pictrix_generate_images
  ${images_dir}/generate_images.cpp ${images_dir}/drawing.cpp
  ${images_dir}/panel_pictures.cpp ${images_dir}/icon_pictures.cpp)
target_link_libraries(pictrix_generate_images PRIVATE PkgConfig::CAIRO)

# The sanitizer build also instruments the generator; cairo's and
# fontconfig's caches are not leaks worth failing the build over.
add_custom_command(
  OUTPUT ${images_stamp}
  COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
          $<TARGET_FILE:pictrix_generate_images> ${images_output} ${images_stamp}
  DEPENDS pictrix_generate_images
  COMMENT "Drawing the program's pictures and icons"
  VERBATIM)
