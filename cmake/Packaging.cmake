# The Debian package, build/raidline_<version>_amd64.deb (`make package`):
# what packaging/linux installs, under /usr. The version is the project's;
# the dependencies are those dpkg-shlibdeps finds for the two programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME raidline)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Raidline developers")
set(CPACK_PACKAGE_CONTACT "The Raidline developers <raidline@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "emulator of the arcade shooting game Raidline
Raidline plays the arcade shooter of the same name in a window, at 60 frames
a second with its sound, by emulating the whole board: a main and a sound
Z80, two 8255 PPIs, two AY-3-8910 sound generators behind switchable RC
filters, and a video circuit with a scrolling tilemap, sprites, bullets and a
blinking star field.

The game's ROMs are not included; a small self-test game written for the
board comes with it. Keyboard, gamepad, mouse and touch; the upright view or
a landscape view with play statistics; save states, pause, fast-forward,
rewind and run-ahead; screenshots, videos and input recordings.
raidline-headless runs the emulator without a window, for scripts.")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://raidline.github.io/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Installed under /usr through DESTDIR, so that what packaging/linux works
# out at install time from the prefix (the self-test entry's path) is the
# package's /usr and not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/")
include(CPack)
