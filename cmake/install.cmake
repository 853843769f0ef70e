# Installing Vellum like a desktop program, and its Debian package (cpack -G DEB).
# Everything goes below the install prefix, so `cmake --install build --prefix P` and DESTDIR
# both work; the package installs under /usr.

include(GNUInstallDirs)

install(TARGETS vellum vellum-lump vellum-build vellum-asm
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VELLUM_DEMO_RPG} DESTINATION ${CMAKE_INSTALL_DATADIR}/vellum)

# The desktop entry names the installed demo by its full path, which is known only when
# installing (--prefix may differ from the configured prefix), so it is written then.
install(CODE "
    set(VELLUM_DEMO_PATH \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/vellum/demo.rpg\")
    configure_file(\"${CMAKE_SOURCE_DIR}/dist/vellum.desktop.in\"
                   \"${CMAKE_BINARY_DIR}/dist/vellum.desktop\" @ONLY)
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
         TYPE FILE FILES \"${CMAKE_BINARY_DIR}/dist/vellum.desktop\")
")

foreach(size 16 32 48 64 128 256)
    install(FILES dist/icons/vellum-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME vellum.png)
endforeach()
install(FILES dist/icons/vellum.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

install(FILES dist/man/vellum.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES dist/man/vellum-lump.1 dist/man/vellum-build.1 dist/man/vellum-asm.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The README holds the script form; FORMAT.md the game source's form.
install(FILES README.md tools/builder/FORMAT.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME vellum)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Vellum developers <vellum@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for tile-based role-playing game archives")
set(CPACK_PACKAGE_DESCRIPTION
    "Vellum plays .rpg game archives made with a construction kit for tile-based role-playing games, in a window or headless for tests. It comes with a demo game and with the tools to make such games: a game builder, a script assembler and an archive tool.")
set(CPACK_GENERATOR DEB)
# DESTDIR packaging, so that install-time code sees the package's own prefix.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The libraries the programs link (SDL2, SDL2_mixer, libpng, the C++ runtime), found by
# dpkg-shlibdeps with their versions.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries load at run time and shlibdeps cannot see: the synthesiser SDL2_mixer
# plays MIDI with, and a General MIDI soundfont for it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libfluidsynth3, timgm6mb-soundfont | sf3-soundfont-gm")
# The build keeps its debugging symbols; the package does not need them.
set(CPACK_STRIP_FILES ON)
include(CPack)
