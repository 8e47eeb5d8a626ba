# The Debian packages (`make package`), one for each install component of
# packaging/linux, under /usr: build/raidline_<version>_amd64.deb, the
# programs and their files, and build/libretro-raidline_<version>_amd64.deb,
# the libretro core. The version is the project's; the dependencies on
# libraries are those dpkg-shlibdeps finds for the programs and the core.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME raidline)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL raidline)
if(TARGET raidline_libretro_core)
  list(APPEND CPACK_COMPONENTS_ALL libretro)
endif()
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Raidline developers")
set(CPACK_PACKAGE_CONTACT "The Raidline developers <raidline@users.noreply.github.com>")
set(CPACK_DEBIAN_RAIDLINE_PACKAGE_NAME raidline)
set(CPACK_DEBIAN_RAIDLINE_DESCRIPTION "emulator of the arcade shooting game Raidline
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

set(CPACK_DEBIAN_LIBRETRO_PACKAGE_NAME libretro-raidline)
set(CPACK_DEBIAN_LIBRETRO_DESCRIPTION "libretro core of the arcade shooting game Raidline
The Raidline emulator as a core for libretro front ends such as RetroArch:
the whole board of the arcade shooter Raidline, at 60 frames a second with
its sound, in the upright view or a landscape view with play statistics,
the DIP switches as core options, and deterministic save states for the
front end's rewind, run-ahead and netplay.

The game's ROMs are not included: the core loads the set as one zip. The
raidline package brings a small self-test game written for the board.")
# A core is of no use without a front end that loads it: like Debian's own
# libretro cores, it depends on RetroArch or another libretro front end.
# raidline is only suggested: the core plays whatever set is loaded, and
# that package brings the self-test set and the program in a window of its
# own, which someone playing in a front end may well do without.
set(CPACK_DEBIAN_LIBRETRO_PACKAGE_DEPENDS "retroarch | libretro-frontend")
set(CPACK_DEBIAN_LIBRETRO_PACKAGE_SUGGESTS raidline)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://raidline.github.io/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_RAIDLINE_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_LIBRETRO_FILE_NAME DEB-DEFAULT)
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
