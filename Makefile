# Thin wrappers over the CMake presets.
JOBS ?= $(shell nproc)
PRESET ?= dev

.PHONY: build test test-asan test-arm64 demo dev bench fuzz clean deps pictures lua-definitions

deps:
	bash scripts/install-deps

build:
	cmake --preset $(PRESET) >/dev/null
	cmake --build build/$(PRESET) -j $(JOBS)

test: build
	ctest --test-dir build/$(PRESET) -j $(JOBS) --output-on-failure --timeout 300

test-asan:
	$(MAKE) test PRESET=asan

# The whole suite built for arm64 and run under qemu's user-mode emulator (scripts/install-arm64-deps).
test-arm64:
	bash scripts/install-arm64-deps
	$(MAKE) test PRESET=arm64

demo: deps
	$(MAKE) build PRESET=release
	bash scripts/run-demo build/release

# The development loop on the demo: pack --watch, serve, play with --reload (scripts/dev).
dev: build
	bash scripts/dev build/$(PRESET)

bench:
	$(MAKE) build PRESET=release
	bash bench/run build/release

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target fuzz_programs
	bash tests/fuzz/run build/fuzz

# Draws the reference pictures of the loading screen in docs/pictures anew (each language, and the
# retry screen); the suite compares against them.
pictures: build
	HATCHWAY_UPDATE_PICTURES=1 build/$(PRESET)/tests/test_launch \
	  --gtest_filter='EveryLanguage/LoadingPictures.TheLoadingAndTheRetryScreenMatchTheirReferences/*'

# Writes the editors' type definitions of the game module's Lua interface (docs/hatchway.d.lua)
# anew from the registered bindings; the suite checks the committed file against them.
lua-definitions: build
	build/$(PRESET)/apps/hatchway/hatchway --lua-definitions > docs/hatchway.d.lua

clean:
	rm -rf build
