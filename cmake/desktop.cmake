# What a desktop needs to list and start the program: the menu entry, the icon in every
# size of the icon theme and the software-centre metadata. The icon is drawn at build time.

set(RV_APP_ID "example.quandrel.rawvelin" CACHE STRING "Desktop application id (reverse domain name)")

add_executable(make_icons tools/make_icons.cpp tools/canvas.cpp tools/glyphs.cpp)
target_include_directories(make_icons PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(make_icons PRIVATE PkgConfig::CAIRO)
target_compile_options(make_icons PRIVATE -Wall -Wextra)

set(RV_ICON_ROOT ${CMAKE_BINARY_DIR}/icons)
set(RV_ICON_STAMP ${RV_ICON_ROOT}/hicolor/scalable/apps/${RV_APP_ID}.svg)
add_custom_command(OUTPUT ${RV_ICON_STAMP}
  COMMAND make_icons ${RV_APP_ID} ${RV_ICON_ROOT}
  DEPENDS make_icons
  COMMENT "Drawing the program icon"
  VERBATIM)
add_custom_target(velinx_icons ALL DEPENDS ${RV_ICON_STAMP})

# The metainfo provides the media types the menu entry opens, read from the entry itself.
file(READ packaging/rawvelin.desktop.in RV_DESKTOP_ENTRY)
string(REGEX MATCH "\nMimeType=[^\n]*" RV_MIME_LINE "${RV_DESKTOP_ENTRY}")
string(REGEX REPLACE "^\nMimeType=" "" RV_MIME_TYPES "${RV_MIME_LINE}")
set(RV_PROVIDED_MEDIATYPES "")
foreach(type IN LISTS RV_MIME_TYPES)
  if(type)
    string(APPEND RV_PROVIDED_MEDIATYPES "\n    <mediatype>${type}</mediatype>")
  endif()
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/packaging/rawvelin.desktop.in)

configure_file(packaging/rawvelin.desktop.in ${CMAKE_BINARY_DIR}/desktop/${RV_APP_ID}.desktop @ONLY)
configure_file(packaging/rawvelin.metainfo.xml.in ${CMAKE_BINARY_DIR}/desktop/${RV_APP_ID}.metainfo.xml @ONLY)

install(FILES ${CMAKE_BINARY_DIR}/desktop/${RV_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${RV_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${RV_ICON_ROOT}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
