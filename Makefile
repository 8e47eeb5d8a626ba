# Raidline: the two set-up commands are `make run` and `make test`.
#   make run [ROMS=path/to/raidline.zip]   install what is missing, build, start the emulator
#                                          (on the self-test ROM set without ROMS)
#   make test                              build and run every test suite
#   make bench                             build and run the benchmarks

BUILD := build
JOBS  := $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps build run test bench clean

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

bench: build
	@set -e; for b in $(BUILD)/bench/*; do [ -x "$$b" ] || continue; echo "== $$(basename $$b)"; "$$b"; done

clean:
	rm -rf $(BUILD)
