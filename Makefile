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
	@if [ -x build/$(PRESET)/kovplayer ]; then build/$(PRESET)/kovplayer; \
	else echo "The player window arrives with the start-up work; 'make test' runs what is built so far."; fi

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)

clean:
	rm -rf build
