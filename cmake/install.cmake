# The installed game, laid out like any desktop game (`cmake --install <build> --prefix P`):
#   P/games/trevalon                          the binary
#   P/share/games/trevalon/                   the staged assets with their content manifest
#   P/share/applications/<id>.desktop         the menu entry
#   P/share/icons/hicolor/<N>x<N>/apps/       the icons, drawn by trevalon_artgen
#   P/share/metainfo/<id>.metainfo.xml        the AppStream description
#   P/share/man/man6/trevalon.6.gz            the manual page
#   P/share/doc/trevalon/                     copyright and changelog
# Everything is in the install component "game"; the package (cmake/package.cmake) holds that
# component only, so the content tools, the content server and the tests never ship.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(TREVALON_INSTALL_BINDIR "games" CACHE STRING "Folder of the installed binary, relative to the prefix (games or bin)")
set(TREVALON_INSTALL_DATADIR "share/games/trevalon" CACHE STRING
    "Folder of the installed assets, relative to the prefix (share/games/trevalon or share/trevalon)")
# The binary finds its assets from its own folder, so the tree works under any prefix.
file(RELATIVE_PATH TREVALON_ASSETS_FROM_BINARY "/${TREVALON_INSTALL_BINDIR}" "/${TREVALON_INSTALL_DATADIR}")
target_compile_definitions(trevalon PRIVATE TREVALON_ASSETS_FROM_BINARY="${TREVALON_ASSETS_FROM_BINARY}")

if(NOT TARGET stage_assets)
  return()  # no content (TREVALON_BUILD_CONTENT OFF): nothing to install
endif()

set(TREVALON_APP_ID "${TREVALON_PACKAGE_NAME}")
set(TREVALON_MAINTAINER "The Trevalon team <team@trevalon.invalid>" CACHE STRING
    "Maintainer of the package (name <address>), also the changelog's signature")
# The project has no public web home yet; the AppStream file points at this one.
set(TREVALON_HOMEPAGE "https://trevalon.invalid/" CACHE STRING "Home page named by the AppStream file")
set(TREVALON_SCREENSHOT_URL "${TREVALON_HOMEPAGE}screenshots/" CACHE STRING
    "Where the AppStream file says docs/*.png are published (ends with /)")

# The newest changelog entry and the newest AppStream release must be this version, dated alike.
set(_desktop ${PROJECT_SOURCE_DIR}/desktop)
file(STRINGS ${_desktop}/debian/changelog.in _first LIMIT_COUNT 1)
file(READ ${_desktop}/trevalon.metainfo.xml.in _metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\" date=\"([^\"]*)\"" _ "${_metainfo}")
set(_release "${CMAKE_MATCH_1}")
set(TREVALON_RELEASE_DATE "${CMAKE_MATCH_2}")
if(NOT _first MATCHES "^trevalon \\(${PROJECT_VERSION}\\) " OR NOT _release STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "Version ${PROJECT_VERSION} needs the first entry of desktop/debian/changelog.in and the first "
                      "<release> of desktop/trevalon.metainfo.xml.in")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_desktop}/debian/changelog.in ${_desktop}/trevalon.metainfo.xml.in)

# The package installs under /usr; the manual page names the assets folder there.
set(TREVALON_PACKAGE_PREFIX "/usr")
set(TREVALON_INSTALLED_DATADIR "${TREVALON_PACKAGE_PREFIX}/${TREVALON_INSTALL_DATADIR}")
set(_out ${PROJECT_BINARY_DIR}/desktop)
configure_file(${_desktop}/trevalon.desktop.in ${_out}/${TREVALON_APP_ID}.desktop @ONLY)
configure_file(${_desktop}/trevalon.metainfo.xml.in ${_out}/${TREVALON_APP_ID}.metainfo.xml @ONLY)
configure_file(${_desktop}/trevalon.6.in ${_out}/trevalon.6 @ONLY)
configure_file(${_desktop}/debian/changelog.in ${_out}/changelog @ONLY)
# Debian wants manual pages and changelogs compressed at the highest level, without a time stamp.
add_custom_command(
  OUTPUT ${_out}/trevalon.6.gz ${_out}/changelog.gz
  COMMAND gzip -9nkf ${_out}/trevalon.6 ${_out}/changelog
  DEPENDS ${_out}/trevalon.6 ${_out}/changelog
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(desktop_docs ALL DEPENDS ${_out}/trevalon.6.gz ${_out}/changelog.gz)

install(TARGETS trevalon RUNTIME DESTINATION ${TREVALON_INSTALL_BINDIR} COMPONENT game)

# Fonts that a Debian package provides are linked to that package's file, which the package then
# depends on; any other font is shipped as staged. The link is absolute: the system's font, seen
# from wherever the tree is installed or unpacked.
set(TREVALON_FONT_PACKAGES "")
set(_linked "")
execute_process(COMMAND dpkg-query -S ${TREVALON_FONT_FILE} OUTPUT_VARIABLE _owner RESULT_VARIABLE _rc ERROR_QUIET)
if(_rc EQUAL 0 AND _owner MATCHES "^([^:, ]+)[:,]")
  list(APPEND TREVALON_FONT_PACKAGES ${CMAKE_MATCH_1})
  set(_linked ${TREVALON_STAGED_FONTS})
endif()
set(_exclude "")
foreach(font ${_linked})
  string(REPLACE "." "\\." _pattern "/${font}")
  list(APPEND _exclude REGEX "${_pattern}$" EXCLUDE)
  install(CODE "
    set(_link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TREVALON_INSTALL_DATADIR}/${font}\")
    get_filename_component(_dir \"\${_link}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${_dir}\")
    message(STATUS \"Linking: \${_link} -> ${TREVALON_FONT_FILE}\")
    file(CREATE_LINK \"${TREVALON_FONT_FILE}\" \"\${_link}\" SYMBOLIC)"
    COMPONENT game)
endforeach()
# The staged tree as the staging step left it, its manifest included (whatever it lists).
install(DIRECTORY ${TREVALON_STAGED_ASSETS}/ DESTINATION ${TREVALON_INSTALL_DATADIR} COMPONENT game ${_exclude})

install(FILES ${_out}/${TREVALON_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications COMPONENT game)
install(DIRECTORY ${TREVALON_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor COMPONENT game)
install(FILES ${_out}/${TREVALON_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo COMPONENT game)
install(FILES ${_out}/trevalon.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6 COMPONENT game)
install(FILES ${_desktop}/debian/copyright ${_out}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/trevalon COMPONENT game)
install(FILES ${_desktop}/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides
        RENAME trevalon COMPONENT game)
