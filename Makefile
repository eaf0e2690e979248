# Set-up commands: `make run` starts the program on the demonstration installation, `make engine`
# starts the engine main window on the demonstration configuration, `make test` builds and runs every
# test, `make fuzz` runs every fuzz target for FUZZ_SECONDS each. All install the Debian packages they need first.

JOBS ?= $(shell nproc)
BUILD_RUN := build/release
BUILD_TEST := build/sanitize
BUILD_FUZZ := build/fuzz
FUZZ_SECONDS ?= 60
# Fuzz targets running at once: half the cores.
FUZZ_JOBS ?= $(shell echo $$(( ($$(nproc) + 1) / 2 )))
# Seconds an input may take before it counts as a finding (the replay in `make test` allows 10 s of
# processor time).
FUZZ_TIMEOUT ?= 10
FUZZ_TARGETS ?= $(basename $(notdir $(wildcard fuzz/targets/*.cpp)))

PACKAGES := build-essential cmake ninja-build ccache pkg-config \
	qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-serialport-dev qt6-charts-dev qt6-multimedia-dev gstreamer1.0-plugins-good qt6-speech-dev qt6-declarative-dev qt6-speech-flite-plugin libqt6sql6-sqlite libqt6sql6-mysql libqt6sql6-odbc tdsodbc odbc-mariadb mariadb-server libgl-dev \
	libgtest-dev libgmock-dev libbenchmark-dev socat libx11-dev xvfb xdotool \
	libeigen3-dev zlib1g-dev \
	libxlsxwriter-dev libzip-dev libpugixml-dev libemf2svg-dev emf2svg libcurl4-openssl-dev python3-pyftpdlib \
	libreoffice-calc-nogui libreoffice-draw-nogui python3 python3-openpyxl libwmf-bin \
	poppler-utils fonts-liberation2 fonts-liberation fonts-dejavu-core \
	clang libclang-rt-14-dev

# Builds in fresh clones share one compiler cache: paths are taken relative to the checkout.
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := true
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE ?= 8G

CMAKE_COMMON := -G Ninja -DTOVRA_PCH=ON

.PHONY: deps build build-test test run engine screenshots bench fuzz clean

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

# The programs alone, without the test executables: the operator window, its line simulator and the
# engine, which the operator window starts as outside instances.
PROGRAMS := tovra tovra_line_simulator keldo

build: deps
	cmake -S . -B $(BUILD_RUN) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_RUN) -j $(JOBS) --target $(PROGRAMS)

build-test: deps
	cmake -S . -B $(BUILD_TEST) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTOVRA_SANITIZE=ON
	cmake --build $(BUILD_TEST) -j $(JOBS)

# intercept_tls_get_addr=0: the leak check's thread tracer then does not read the other threads'
# dynamic thread-local blocks, whose records a thread may be changing while it is stopped; reading
# such a record now and then made the tracer itself crash at exit ("Tracer caught signal 11").
test: build-test
	cd $(BUILD_TEST) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/test_support/leak_suppressions.txt:print_suppressions=0 \
		ctest --output-on-failure -j $(JOBS)

# The demonstration installation is copied on first use into the per-user folder and kept there, so
# that its results and ids go on from run to run; the line simulator runs while the window is open.
DEMO_FOLDER ?= $(or $(XDG_DATA_HOME),$(HOME)/.local/share)/TOVRA/demo_installation

run: build
	@# A copy made earlier gets the files the demonstration gained since, without touching its own.
	@mkdir -p "$(DEMO_FOLDER)" && cp -Rn data/demo/. "$(DEMO_FOLDER)/"
	@echo "$(DEMO_FOLDER)/" > $(BUILD_RUN)/frontend/tovra_path.ini
	@simulator="$(CURDIR)/$(BUILD_RUN)/frontend/tovra_line_simulator"; \
	trap '"$$simulator" --stop' EXIT; trap 'exit 130' INT TERM; \
	"$$simulator" & \
	$(BUILD_RUN)/frontend/tovra

# Instrument layers without a choice in the hardware settings answer with their simulators.
engine:
	$(MAKE) build PROGRAMS=keldo
	TOVRA_INSTRUMENTS=simulator $(BUILD_RUN)/frontend/keldo

# Pictures of the engine window and of the operator window's main pages, both programs on their
# demonstrations on a virtual screen, and of the engine windows a user opens from its menus, in
# build/screenshots/.
screenshots:
	$(MAKE) build PROGRAMS="$(PROGRAMS) keldo_window_pictures"
	$(MAKE) deps PACKAGES="xvfb xdotool imagemagick"
	tools/screenshots.sh $(BUILD_RUN) build/screenshots

bench: deps
	cmake -S . -B $(BUILD_RUN) $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DTOVRA_BENCH=ON
	cmake --build $(BUILD_RUN) -j $(JOBS) --target tovra_bench
	$(BUILD_RUN)/bench/tovra_bench --benchmark_out=$(BUILD_RUN)/bench/results.json --benchmark_out_format=json
	bench/ratios.py $(BUILD_RUN)/bench/results.json

# Each target starts from its seed corpus and past failing inputs; what it finds new stays in
# $(BUILD_FUZZ)/corpus/<target>/, and an input that fails goes to $(BUILD_FUZZ)/findings/<target>/.
# libFuzzer with a clang that captures structured bindings in lambdas (16; Debian 12's default is 14).
fuzz: deps
	$(MAKE) deps PACKAGES="clang-16 libclang-rt-16-dev"
	cmake -S . -B $(BUILD_FUZZ) $(CMAKE_COMMON) -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DTOVRA_SANITIZE=ON -DTOVRA_FUZZ=ON
	cmake --build $(BUILD_FUZZ) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	fuzz/run_targets.sh $(BUILD_FUZZ) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TIMEOUT) $(FUZZ_TARGETS)

clean:
	rm -rf build
