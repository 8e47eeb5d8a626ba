# Raidline: the two set-up commands are `make run` and `make test`.
#   make run [ROMS=path/to/raidline.zip]   install what is missing, build, start the emulator
#                                          (on the self-test ROM set without ROMS)
#   make test                              build and run every test suite: the optimised build,
#                                          then again under AddressSanitizer and UBSan (build-asan),
#                                          the audio ring under ThreadSanitizer (build-tsan) and
#                                          every fuzz target for 30 s (build-fuzz)
#   make bench                             build and run the benchmarks
#   make fuzz [FUZZ_SECONDS=60]            run every fuzz target for that long
#   make soak                              an hour of play on the self-test ROM set with random input

BUILD := build
ASAN  := build-asan
TSAN  := build-tsan
FUZZ  := build-fuzz
JOBS  := $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 60

.PHONY: all deps build run test test-asan test-tsan test-fuzz bench fuzz soak clean

all: build

deps:
	@scripts/deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Without ROMS, the emulator starts on the project's own self-test ROM set.
ROMS ?= $(BUILD)/testrom/raidline-selftest.zip

run: build
	@exec $(BUILD)/src/app/raidline $(ROMS)

test: build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan test-tsan test-fuzz

# The unit and whole-program tests again with every memory error and undefined
# behaviour fatal, and leaks reported. The Z80 exercisers take too long there
# and stay with the optimised build; no benchmarks. The window tests run
# without the leak report: SDL leaves its D-Bus connection and the system
# libraries' memory behind at exit, which is none of ours.
test-asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	@UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) -E 'zex' -LE e2e
	@ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN) --output-on-failure -j $(JOBS) -L e2e

# Only the audio ring's thread test is built here.
test-tsan: deps
	@cmake --preset tsan >/dev/null
	@cmake --build $(TSAN) -j $(JOBS) --target reliability_ring_threads_test
	@TSAN_OPTIONS=halt_on_error=1 ctest --test-dir $(TSAN) --output-on-failure -R '^RingThreads\.'

test-fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target raidline_fuzzers
	@FUZZ_SECONDS=30 ctest --test-dir $(FUZZ) --output-on-failure -j $(JOBS) -L fuzz

fuzz: deps
	@cmake --preset fuzz >/dev/null
	@cmake --build $(FUZZ) -j $(JOBS) --target raidline_fuzzers
	@FUZZ_SECONDS=$(FUZZ_SECONDS) ctest --test-dir $(FUZZ) --output-on-failure -j $(JOBS) -L fuzz

bench: build
	@set -e; for b in $(BUILD)/bench/*; do [ -x "$$b" ] || continue; echo "== $$(basename $$b)"; "$$b"; done

soak: build
	@scripts/soak.sh $(BUILD)/tools/headless/raidline-headless $(BUILD)/testrom/raidline-selftest.zip

clean:
	rm -rf $(BUILD) $(ASAN) $(TSAN) $(FUZZ)
