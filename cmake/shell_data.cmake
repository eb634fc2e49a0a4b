# What the window layer needs beside its code, all made at build time: the built-in
# pictures (embedded into the core), the default theme archive and the manual.
# Everything lands in the build folder as it is laid out in <prefix>/share/velinx, so the
# program finds it from either place.

# The build-time tools run without leak checking: in a sanitizer build LeakSanitizer would
# end them over what fontconfig keeps for the process's life, and the outputs would be lost.
set(RV_BUILD_TOOL_ENV ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)

add_executable(make_pictures tools/make_pictures.cpp tools/canvas.cpp tools/glyphs.cpp tools/zip_writer.cpp)
target_include_directories(make_pictures PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(make_pictures PRIVATE PkgConfig::CAIRO PkgConfig::LIBARCHIVE)
target_compile_options(make_pictures PRIVATE -Wall -Wextra)

set(RV_PICTURES_SOURCE ${CMAKE_BINARY_DIR}/generated/builtin_pictures.cpp)
set(RV_THEME_ARCHIVE ${CMAKE_BINARY_DIR}/gfx/handdrawn.zip)
add_custom_command(OUTPUT ${RV_PICTURES_SOURCE} ${RV_THEME_ARCHIVE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gfx ${CMAKE_BINARY_DIR}/generated
  COMMAND ${RV_BUILD_TOOL_ENV} $<TARGET_FILE:make_pictures> ${RV_PICTURES_SOURCE} ${RV_THEME_ARCHIVE}
  DEPENDS make_pictures
  COMMENT "Drawing the built-in pictures and the hand-drawn theme"
  VERBATIM)
target_sources(velinx_core PRIVATE ${RV_PICTURES_SOURCE})
target_compile_definitions(velinx_core PRIVATE RV_BUILTIN_PICTURES)

set(RV_MANUAL_SOURCE ${CMAKE_SOURCE_DIR}/docs/velinx.html)
set(RV_MANUAL ${CMAKE_BINARY_DIR}/velinx.html)
add_custom_command(OUTPUT ${RV_MANUAL}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${RV_MANUAL_SOURCE} ${RV_MANUAL}
  DEPENDS ${RV_MANUAL_SOURCE}
  VERBATIM)
add_custom_target(velinx_docs ALL DEPENDS ${RV_MANUAL})
add_dependencies(velinx_shell velinx_docs)

install(FILES ${RV_THEME_ARCHIVE} DESTINATION ${CMAKE_INSTALL_DATADIR}/velinx/gfx)
install(FILES ${RV_MANUAL} DESTINATION ${CMAKE_INSTALL_DATADIR}/velinx)
