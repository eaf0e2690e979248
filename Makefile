# Set-up commands: `make run` starts the program, `make test` builds and runs every test.
# Both install the Debian packages they need first.

JOBS ?= $(shell nproc)
BUILD_RUN := build/release
BUILD_TEST := build/sanitize

PACKAGES := build-essential cmake ninja-build ccache pkg-config \
	qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6sql6-sqlite libgl-dev \
	libgtest-dev libgmock-dev libbenchmark-dev \
	libeigen3-dev zlib1g-dev \
	libxlsxwriter-dev libzip-dev libpugixml-dev \
	libreoffice-calc-nogui libreoffice-draw-nogui python3-openpyxl libwmf-bin \
	poppler-utils fonts-liberation2 fonts-dejavu-core

# Builds in fresh clones share one compiler cache: paths are taken relative to the checkout.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE ?= 8G

CMAKE_COMMON := -G Ninja -DTOVRA_PCH=ON

.PHONY: deps build build-test test run bench clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
		dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
		echo "Installing:$$missing"; \
		if [ "$$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi; \
		$$sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y -qq $$missing; \
	fi

build: deps
	cmake -S . -B $(BUILD_RUN) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_RUN) -j $(JOBS)

build-test: deps
	cmake -S . -B $(BUILD_TEST) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTOVRA_SANITIZE=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)

test: build-test
	cd $(BUILD_TEST) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/test_support/leak_suppressions.txt:print_suppressions=0 \
		ctest --output-on-failure -j $(JOBS)

run: build
	$(BUILD_RUN)/frontend/tovra

bench: deps
	cmake -S . -B $(BUILD_RUN) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DTOVRA_BENCH=ON
	cmake --build $(BUILD_RUN) -j $(JOBS) --target tovra_bench
	$(BUILD_RUN)/bench/tovra_bench

clean:
	rm -rf build
