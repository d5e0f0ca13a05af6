# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: Spotrel developers
# The Debian package (cpack -G DEB in a build folder). The program folder is
# /usr/lib/spotrel: the programs with their shipped files beside them, as in any
# program folder, plus the marker that makes every user keep a base of their own
# in the user's data folder. The menu entry, the icon and the commands in
# /usr/bin are added only when installing with that prefix, so that an install
# into a plain program folder (scripts/run) stays inside it.
set(SPOTREL_PACKAGE_PREFIX /usr/lib/spotrel)

install(FILES ${CMAKE_SOURCE_DIR}/packaging/spotrel.desktop DESTINATION share-files)
install(CODE [[
  set(root "$ENV{DESTDIR}")
  if(CMAKE_INSTALL_PREFIX STREQUAL "/usr/lib/spotrel")
    file(MAKE_DIRECTORY "${root}/usr/share/applications" "${root}/usr/bin")
    file(RENAME "${root}/usr/lib/spotrel/share-files/spotrel.desktop" "${root}/usr/share/applications/spotrel.desktop")
    file(INSTALL "${root}/usr/lib/spotrel/spotrel.svg" DESTINATION "/usr/share/icons/hicolor/scalable/apps")
    file(CREATE_LINK ../lib/spotrel/spotrel "${root}/usr/bin/spotrel" SYMBOLIC)
    file(CREATE_LINK ../lib/spotrel/spotrel-cli "${root}/usr/bin/spotrel-cli" SYMBOLIC)
    file(WRITE "${root}/usr/lib/spotrel/Spotrel.shared"
         "This program folder is shared by the users of the machine: each keeps a base of their own.\n")
  endif()
  file(REMOVE_RECURSE "${root}${CMAKE_INSTALL_PREFIX}/share-files")
]])

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spotrel)
set(CPACK_PACKAGE_VENDOR "Spotrel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "advertising base of a radio station")
set(CPACK_PACKAGE_DESCRIPTION "Spotrel keeps a radio station's advertising base: spot cards, the air grid
of ad breaks with jingles and filler music, the day playlists for the
playout player, their export and the station's documents.")
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${SPOTREL_PACKAGE_PREFIX})
set(CPACK_INSTALL_PREFIX ${SPOTREL_PACKAGE_PREFIX})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Spotrel developers <support@spotrel.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://spotrel.org")
# The libraries the programs link come from dpkg-shlibdeps; the window system
# plugins, the SVG icon reader, the browser opener and Qt's own Russian texts (its
# dialogs' buttons and captions) are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6svg6, xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ffmpeg")
set(CPACK_STRIP_FILES ON)
include(CPack)
