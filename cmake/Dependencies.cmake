# The libraries the program is built with, found once here so that every
# package links the same targets on every system:
#   raidline_libzip                ROM archives
#   raidline_sdl2, raidline_sdl2main  window, input, sound; the entry point
#   nlohmann_json::nlohmann_json   settings and statistics files
#   raidline_stb                   stb_image_write.h and stb_image.h (PNG)
#   raidline_ffmpeg                libavcodec, libavformat, libswscale, libswresample (video)
#   raidline_samplerate            libsamplerate (the live sound's rate control)
# On Debian they are the system's packages; the Windows cross-build finds them
# in the prefix scripts/windows-deps.sh fills (CMAKE_PREFIX_PATH); a native
# Windows build takes them from vcpkg.

if(MINGW)
  # Only Windows' own DLLs at run time: the C and C++ runtimes and winpthread
  # linked in, and zlib's static library rather than its import library.
  set(ZLIB_USE_STATIC_LIBS ON)
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()
if(WIN32)
  # windows.h without its min and max macros and its rarely used parts; its
  # functions in their wide-character form.
  add_compile_definitions(NOMINMAX WIN32_LEAN_AND_MEAN UNICODE _UNICODE)
endif()

# Debian's libzip CMake package names the zip tools of another package, so
# it is found there by pkg-config.
add_library(raidline_libzip INTERFACE)
if(WIN32)
  find_package(libzip CONFIG REQUIRED)
  target_link_libraries(raidline_libzip INTERFACE libzip::zip)
else()
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)
  target_link_libraries(raidline_libzip INTERFACE PkgConfig::LIBZIP)
endif()
find_package(nlohmann_json CONFIG REQUIRED)

find_package(SDL2 CONFIG REQUIRED)
add_library(raidline_sdl2 INTERFACE)
if(TARGET SDL2::SDL2)
  target_link_libraries(raidline_sdl2 INTERFACE SDL2::SDL2)
else()
  target_link_libraries(raidline_sdl2 INTERFACE SDL2::SDL2-static)
endif()
# raidline_sdl2main, for the windowed program only: on Windows SDL2main
# provides the WinMain entry point that calls main().
add_library(raidline_sdl2main INTERFACE)
if(WIN32 AND TARGET SDL2::SDL2main)
  target_link_libraries(raidline_sdl2main INTERFACE SDL2::SDL2main)
endif()

# FFmpeg's libraries record videos (capture); a build without them (the
# Windows build) has no recording and says so when asked for one.
add_library(raidline_ffmpeg INTERFACE)
if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavformat libavutil libswscale libswresample)
  target_link_libraries(raidline_ffmpeg INTERFACE PkgConfig::FFMPEG)
  set(RAIDLINE_HAS_FFMPEG ON)
endif()

# libsamplerate resamples the live sound by the rate control's ratio; a build
# without it (the Windows build: Debian has no mingw package of it) passes
# the sound through at the game's own rate. Required on Debian; on Windows
# used when a package of it is found (vcpkg's), left out otherwise.
add_library(raidline_samplerate INTERFACE)
if(NOT WIN32)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SAMPLERATE REQUIRED IMPORTED_TARGET samplerate)
  target_link_libraries(raidline_samplerate INTERFACE PkgConfig::SAMPLERATE)
  target_compile_definitions(raidline_samplerate INTERFACE RAIDLINE_HAS_SAMPLERATE)
else()
  find_package(SampleRate CONFIG QUIET)
  if(TARGET SampleRate::samplerate)
    target_link_libraries(raidline_samplerate INTERFACE SampleRate::samplerate)
    target_compile_definitions(raidline_samplerate INTERFACE RAIDLINE_HAS_SAMPLERATE)
  endif()
endif()

find_path(RAIDLINE_STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)
add_library(raidline_stb INTERFACE)
target_include_directories(raidline_stb SYSTEM INTERFACE ${RAIDLINE_STB_INCLUDE_DIR})


# Dear ImGui draws the debugger's window (debugui). Debian ships the library,
# and its SDL2 and SDL_Renderer backends as sources under its documentation,
# which are built here against the SDL2 the program uses. The Windows build
# has no package of it and leaves the window out (RAIDLINE_HAS_IMGUI off).
if(NOT WIN32)
  pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)
  set(RAIDLINE_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
  add_library(raidline_imgui STATIC ${RAIDLINE_IMGUI_BACKENDS}/imgui_impl_sdl.cpp
                                    ${RAIDLINE_IMGUI_BACKENDS}/imgui_impl_sdlrenderer.cpp)
  find_path(RAIDLINE_IMGUI_BACKEND_HEADERS imgui_impl_sdlrenderer.h PATH_SUFFIXES imgui/backends REQUIRED)
  target_include_directories(raidline_imgui SYSTEM PUBLIC ${IMGUI_INCLUDE_DIRS} ${RAIDLINE_IMGUI_BACKEND_HEADERS})
  target_compile_options(raidline_imgui PRIVATE -w)  # not our code
  target_link_libraries(raidline_imgui PUBLIC PkgConfig::IMGUI raidline_sdl2)
  set(RAIDLINE_HAS_IMGUI ON)
endif()
