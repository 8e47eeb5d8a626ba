# Raidline: the two set-up commands are `make run` and `make test`.
#   make run [ROMS=path/to/raidline.zip]   install what is missing, build, start the emulator
#                                          (on the self-test ROM set without ROMS)
#   make test                              build and run every test suite: the optimised build,
#                                          then again under AddressSanitizer and UBSan (build-asan),
#                                          the audio ring under ThreadSanitizer (build-tsan) and
#                                          every fuzz target for 30 s (build-fuzz)
#   make check [PKG=board]                 the quick loop: build the optimised build and run its
#                                          tests but the Z80 exercisers and the window tests; with
#                                          PKG, build and run only that package's tests (a folder
#                                          of tests/; several: PKG="board z80")
#   make lint                              clang-tidy over src/, tools/ and tests/ (not part of make test)
#   make bench                             build and run the benchmarks
#   make install [PREFIX=/usr/local]       build, then install the programs, the self-test ROM set,
#                                          desktop entries, icons, manual pages and the libretro
#                                          core with its information file under PREFIX
#   make package                           build, then pack build/raidline_<version>_<arch>.deb and
#                                          the core's build/libretro-raidline_<version>_<arch>.deb
#   make fuzz [FUZZ_SECONDS=60]            run every fuzz target for that long
#   make soak                              an hour of play on the self-test ROM set with random input
#   make windows                           cross-build the 64-bit Windows programs and pack
#                                          build-windows/raidline-<version>-windows-x64.zip
#   make test-windows                      that build's tests under wine (part of make test)
# Which tests each run takes is said by the test presets in CMakePresets.json
# (`ctest --list-presets`); a test's labels (zex, e2e, frontend, threads, fuzz, package) select it.
# Every test is labelled with its package too (board, cabinet, ...: its folder of tests/).
# GoogleTest cases are listed when CTest starts, not when the build links them;
# on Linux each case is one CTest test, under wine each test program is one.

BUILD := build
WINDOWS := build-windows
ASAN  := build-asan
TSAN  := build-tsan
FUZZ  := build-fuzz
JOBS  := $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60
PREFIX ?= /usr/local

.PHONY: all deps build run test check lint test-asan test-tsan test-fuzz test-windows windows bench fuzz soak clean \
	install package

all: build

deps:
	@scripts/deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Without ROMS, the emulator starts on the project's own self-test ROM set.
ROMS ?= $(BUILD)/testrom/raidline-selftest.zip

# The self-test set comes with its labels, for the debugger's window (Pause).
SELFTEST_LABELS = $(if $(filter $(BUILD)/testrom/raidline-selftest.zip,$(ROMS)),--symbols $(BUILD)/testrom/main.sym --sound-symbols $(BUILD)/testrom/sound.sym)
run: build
	@exec $(BUILD)/src/app/raidline $(SELFTEST_LABELS) $(ROMS)

test: build
	@ctest --preset default -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan test-tsan test-fuzz test-windows

# The optimised build's tests without the Z80 exercisers, which take minutes,
# the window tests, which need Xvfb and run one at a time, the libretro core
# in RetroArch, and the Debian packages' test. With PKG, only what that package's tests need is built
# (the target raidline_tests_<package>), and only they run; a name that is
# no package's fails.
empty :=
space := $(empty) $(empty)
PKGS := $(strip $(PKG))

ifeq ($(PKGS),)
check: build
	@ctest --preset check -j $(JOBS)
else
check: deps
	@for p in $(PKGS); do [ -f tests/$$p/CMakeLists.txt ] || \
	  { echo "make check: no package $$p among the folders of tests/" >&2; exit 2; }; done
	@cmake --preset default >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target $(addprefix raidline_tests_,$(PKGS))
	@ctest --preset check -j $(JOBS) --no-tests=error -L '^($(subst $(space),|,$(PKGS)))$$'
endif

# The unit and whole-program tests again with every memory error and undefined
# behaviour fatal, and leaks reported. The Z80 exercisers take too long there
# and stay with the optimised build; no benchmarks. The window tests run
# without the leak report: SDL leaves its D-Bus connection and the system
# libraries' memory behind at exit, which is none of ours.
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	@ctest --preset asan -j $(JOBS)
	@ctest --preset asan-e2e -j $(JOBS)

# Only the audio ring's thread test is built here.
test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build $(TSAN) -j $(JOBS) --target reliability_ring_threads_test
	@ctest --preset tsan

# The Windows programs, cross-built with mingw-w64: SDL2 and libzip are built
# from the vendor sources into $(WINDOWS)/deps once (scripts/windows-deps.sh);
# the self-test ROM set comes from the host build.
windows: build
	@scripts/windows-deps.sh $(WINDOWS)/deps
	@cmake --preset windows >/dev/null
	@cmake --build $(WINDOWS) -j $(JOBS) --target all raidline_windows_zip

# Under wine, with one wine server kept up for the whole run.
test-windows: windows
	@scripts/wine.sh $(WINDOWS)/wine --server -p
	@status=0; ctest --preset windows -j $(JOBS) || status=$$?; \
	  scripts/wine.sh $(WINDOWS)/wine --server -k; exit $$status

test-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target raidline_fuzzers
	@FUZZ_SECONDS=30 ctest --preset fuzz -j $(JOBS)

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target raidline_fuzzers
	@FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --preset fuzz -j $(JOBS)

# clang-tidy with the checks of .clang-tidy over every source file of src/,
# tools/ and tests/ (their headers through its header filter), from the
# optimised build's compile_commands.json; any finding fails.
lint: deps
	@cmake --preset default >/dev/null
	@scripts/lint.sh $(BUILD) $(JOBS)

# The installation is stripped, as the package's is. The desktop entry of the
# self-test game names the set under PREFIX.
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The Debian packages of the optimised build (cmake/Packaging.cmake).
package: build
	@cd $(BUILD) && cpack

bench: build
	@set -e; for b in $(BUILD)/bench/*; do [ -x "$$b" ] || continue; echo "== $$(basename $$b)"; "$$b"; done

soak: build
	@scripts/soak.sh $(BUILD)/tools/headless/raidline-headless $(BUILD)/testrom/raidline-selftest.zip

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(FUZZ) $(WINDOWS)
