# Thin wrappers over the CMake presets.
JOBS ?= $(shell nproc)
PRESET ?= dev

.PHONY: build test test-asan demo bench fuzz clean deps

deps:
	bash scripts/install-deps

build:
	cmake --preset $(PRESET) >/dev/null
	cmake --build build/$(PRESET) -j $(JOBS)

test: build
	ctest --test-dir build/$(PRESET) -j $(JOBS) --output-on-failure --timeout 300

test-asan:
	$(MAKE) test PRESET=asan

demo: deps
	$(MAKE) build PRESET=release
	bash scripts/run-demo build/release

bench:
	$(MAKE) build PRESET=release
	bash bench/run build/release

fuzz:
	cmake --preset fuzz >/dev/null
	cmake --build build/fuzz -j $(JOBS) --target fuzz_programs
	bash tests/fuzz/run build/fuzz

clean:
	rm -rf build
