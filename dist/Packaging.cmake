# The Debian package: `cpack -G DEB` in the build tree writes velunor_<version>-1_<arch>.deb with
# the installed tree under /usr. Dependencies come from the binary through dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME velunor)
set(CPACK_PACKAGE_VENDOR "Velunor maintainers")
set(CPACK_PACKAGE_CONTACT "Seed 61411ec7 maintainers <maintainers@users.noreply.c-seed-61411ec7.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "shoot-'em-up against waves of diving aliens")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
# One package of everything but the program in bin/, whose place the /usr/games copy takes.
set(CPACK_COMPONENTS_ALL Unspecified debian_program)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The help button opens the pages with xdg-open; Mesa's drivers do the drawing.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, libgl1-mesa-dri")
# The summary line comes from CPACK_PACKAGE_DESCRIPTION_SUMMARY; CPack indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velunor is a single-player 2D shoot-'em-up. Steer a ship along the bottom
of the screen while waves of animated aliens fly in along curves, settle
into formation, dive, shoot, lay eggs and try to capture the ship with a
beam. Energy is both life and weapon: the fuller the bar, the stronger
the gun, from bullets through fire balls and lasers to a razor and homing
beams.

A launcher chooses window or full screen, the window size and the
gamepad before the game starts; keyboard, mouse and gamepads are
supported.")
include(CPack)
