# Installs Bingo Caller as a desktop program and packs it as a Debian package (cpack).
include(GNUInstallDirs)

set(BINGO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(BINGO_ICON_SIZES 16 32 48 64 128 256)

install(TARGETS bingo-caller RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${BINGO_PACKAGING_DIR}/bingo-caller.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS BINGO_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/src/pictures/icons/bingo-caller-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME bingo-caller.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bingo-caller)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "caller's board for 75-ball bingo, with card printing")
set(CPACK_PACKAGE_DESCRIPTION
  "Bingo Caller shows the board of the 75 numbers under B, I, N, G, O, calls random numbers that have not been \
called yet, keeps the list of calls in order and prints pages of four random bingo cards on the default printer.")
# An address on this machine only: the project has no public one, and a made-up one could be somebody's.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Bingo Caller developers <bingo-caller@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Libraries come from what the executable links; the window's fonts are substituted by name and
# libcups is loaded on the first print, so nothing links them and they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libcups2")
include(CPack)
