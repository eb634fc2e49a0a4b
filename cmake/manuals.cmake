# The man pages of both programs, made at build time from their HTML manuals and compressed
# as Debian wants them.

find_program(RV_GZIP gzip REQUIRED)
add_executable(html_to_man tools/html_to_man.cpp)
target_compile_options(html_to_man PRIVATE -Wall -Wextra)

set(RV_MAN_PAGES)
foreach(page velinxcmd:velinx runhidden:runhidden)
  string(REPLACE ":" ";" parts ${page})
  list(GET parts 0 program)
  list(GET parts 1 manual)
  set(source ${CMAKE_SOURCE_DIR}/docs/${manual}.html)
  set(man ${CMAKE_BINARY_DIR}/${program}.1)
  # -n: no name or time stamp inside, so the same page compresses to the same bytes.
  add_custom_command(OUTPUT ${man} ${man}.gz
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            $<TARGET_FILE:html_to_man> ${source} ${man} ${program} "${PROJECT_NAME} ${PROJECT_VERSION}"
    COMMAND sh -c "${RV_GZIP} -9n -c '${man}' > '${man}.gz'"
    DEPENDS html_to_man ${source}
    COMMENT "Making the ${program}(1) man page from its manual"
    VERBATIM)
  list(APPEND RV_MAN_PAGES ${man}.gz)
endforeach()
add_custom_target(velinx_man_pages ALL DEPENDS ${RV_MAN_PAGES})
install(FILES ${RV_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
