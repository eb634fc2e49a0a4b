# The Debian package: `cpack -G DEB` in the build folder writes rawvelin_<version>_<arch>.deb.
# Its dependencies come from dpkg-shlibdeps over every installed program and module.
set(CPACK_PACKAGE_NAME rawvelin)
set(CPACK_PACKAGE_VENDOR "Quandrel")
set(CPACK_PACKAGE_CONTACT "${RV_SUPPORT_MAIL}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Camera RAW to JPEG converter with a desktop window")
set(CPACK_PACKAGE_DESCRIPTION
  "Converts the RAW files of digital cameras into JPEG pictures, from the command line\n(velinxcmd -i FILE) or from its desktop window, with rotation, resizing, colour\nadjustments, a frame and text or picture watermarks on the way.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${RV_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Links and the mail command go through xdg-open when it is there.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xdg-utils")
# The text watermark and the windows draw with these when the chosen face is missing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core | fonts-liberation")
set(CPACK_STRIP_FILES ON)
include(CPack)
