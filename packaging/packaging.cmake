# Installs Bingo Caller as a desktop program and packs it as a Debian package (cpack).
include(GNUInstallDirs)

set(BINGO_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(BINGO_ICON_SIZES 16 32 48 64 128 256)
# The package is in Debian's games section, whose programs live in games/, next to bin/.
set(BINGO_INSTALL_GAMESDIR games)
set(BINGO_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/bingo-caller)
set(BINGO_APPSTREAM_ID invalid.bingocaller.bingo_caller)

# Debian wants the manual page and the changelog compressed with gzip -9n (no name or time stored).
find_program(BINGO_GZIP gzip REQUIRED)
set(BINGO_GENERATED_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(${BINGO_PACKAGING_DIR}/bingo-caller.6.in ${BINGO_GENERATED_DIR}/bingo-caller.6 @ONLY)
add_custom_command(
  OUTPUT ${BINGO_GENERATED_DIR}/bingo-caller.6.gz ${BINGO_GENERATED_DIR}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${BINGO_PACKAGING_DIR}/changelog ${BINGO_GENERATED_DIR}/changelog
  COMMAND ${BINGO_GZIP} -9nf ${BINGO_GENERATED_DIR}/changelog
  COMMAND ${BINGO_GZIP} -9nkf ${BINGO_GENERATED_DIR}/bingo-caller.6
  DEPENDS ${BINGO_PACKAGING_DIR}/changelog ${BINGO_GENERATED_DIR}/bingo-caller.6
  COMMENT "Compressing the manual page and the changelog"
  VERBATIM)
add_custom_target(bingo-packaging-files ALL
  DEPENDS ${BINGO_GENERATED_DIR}/bingo-caller.6.gz ${BINGO_GENERATED_DIR}/changelog.gz)

install(TARGETS bingo-caller RUNTIME DESTINATION ${BINGO_INSTALL_GAMESDIR})
install(FILES ${BINGO_PACKAGING_DIR}/bingo-caller.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS BINGO_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/src/pictures/icons/bingo-caller-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME bingo-caller.png)
endforeach()
install(FILES ${BINGO_PACKAGING_DIR}/${BINGO_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${BINGO_GENERATED_DIR}/bingo-caller.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${BINGO_PACKAGING_DIR}/copyright ${BINGO_GENERATED_DIR}/changelog.gz
        DESTINATION ${BINGO_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME bingo-caller)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "caller's board for 75-ball bingo, with card printing")
# Under the summary, in lines of at most 80 characters; "." alone is an empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Bingo Caller is the caller's side of a game of 75-ball bingo, for halls, clubs,
care homes and classrooms, and large enough to be read from a projector.
.
Its window shows the board of the 75 numbers under B, I, N, G and O, the letter
and number just called and the list of every call in order. It calls random
numbers that have not been called yet, or a number pressed on the board, and
prints pages of four random bingo cards, with or without a FREE centre square,
on the default CUPS printer.
.
For halls it adds numbered cards that can be checked by their code, winning
patterns, a full-screen display for the room, withdrawing a call, calls spoken
aloud and automatic calling at a steady pace.")
# The project has no public address, and a made-up one could be somebody's: .invalid is reserved.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Bingo Caller developers <developers@bingocaller.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Libraries come from what the executable links; the window's fonts are substituted by name,
# libcups is loaded on the first print and libqrencode on the room display's first code, so nothing
# links them and they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, libcups2, libqrencode4")
# Speaking the calls loads espeak-ng and PulseAudio's client on first use; without them the
# program works and says why it cannot speak. Qt's Wayland plugin serves a Wayland desktop with no
# X display (Xwayland), where the program runs natively.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libespeak-ng1, libpulse0, qt6-wayland")
include(CPack)
