# The two commands of the README: `make demo` and `make test`. PRESET picks the build
# (release, debug, asan).
PRESET ?= release
JOBS ?= $(shell nproc)

.PHONY: deps configure build test demo fuzz clean

deps:
	scripts/install-deps

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET) -j $(JOBS)

test: build
	ctest --preset $(PRESET) -j $(JOBS)

demo: build
	build/$(PRESET)/kovplayer

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

clean:
	rm -rf build
