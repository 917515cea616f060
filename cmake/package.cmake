# The Debian package of the installed game (`./run package`, or `cpack` in a build tree): the
# install component "game" of cmake/install.cmake under /usr. Its dependencies are the ones
# dpkg-shlibdeps reads off the shared libraries the binary links, plus the font packages whose
# files the assets link to.
if(NOT TARGET stage_assets)
  return()
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trevalon)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Trevalon team")
set(CPACK_PACKAGE_CONTACT "${TREVALON_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX "${TREVALON_PACKAGE_PREFIX}")
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};game;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rhythm game: shoot falling tiles to the beat")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Tiles fall down a portrait window in time with a song. Drag the crosshair
along its line to keep it under the falling tiles; each tile that lines up
with it is shot, and a missed tile costs one of three hearts. At the end of
the song a shower of coins falls, then the song goes on faster and faster
until the hearts run out. Coins unlock more songs.
.
The game speaks English, Chinese, Spanish, French, German, Japanese and
Russian.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TREVALON_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(REPLACE ";" ", " CPACK_DEBIAN_PACKAGE_DEPENDS "${TREVALON_FONT_PACKAGES}")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
