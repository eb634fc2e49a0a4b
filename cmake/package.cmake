# The Debian package: `cpack -G DEB` in the build folder writes rawvelin_<version>_<arch>.deb.
# Its dependencies come from dpkg-shlibdeps over every installed program and module.
set(CPACK_PACKAGE_NAME rawvelin)
set(CPACK_PACKAGE_VENDOR "Quandrel")
set(RV_MAINTAINER "Quandrel Support <${RV_SUPPORT_MAIL}>" CACHE STRING "Maintainer of the Debian package")
set(CPACK_PACKAGE_CONTACT "${RV_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RV_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Camera RAW to JPEG converter with a desktop window")
# Lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION
  "Converts the RAW files of digital cameras into JPEG pictures, one file, many\nfiles or whole folders at a time, from the command line (velinxcmd -i FILE) or\nfrom its desktop window, with rotation, resizing, colour adjustments, a frame\nand text or picture watermarks on the way.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${RV_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The core loads FreeImage on first use rather than linking it, so the scan cannot see it.
set(RV_FREEIMAGE_PACKAGE "libfreeimage3" CACHE STRING "Debian package of the FreeImage library")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${RV_FREEIMAGE_PACKAGE}")
# Links and the mail command go through xdg-open when it is there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
# The text watermark and the windows draw with these when the chosen face is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core | fonts-liberation")
set(CPACK_STRIP_FILES ON)

# What Debian wants beside the programs: the change log and a machine-readable copyright file.
configure_file(packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
configure_file(packaging/copyright ${CMAKE_BINARY_DIR}/packaging/copyright @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  COMMAND sh -c "${RV_GZIP} -9n -c '${CMAKE_BINARY_DIR}/packaging/changelog' > '${CMAKE_BINARY_DIR}/packaging/changelog.gz'"
  DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(velinx_package_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/packaging/changelog.gz ${CMAKE_BINARY_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/rawvelin)
include(CPack)
