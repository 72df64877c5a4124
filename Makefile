# The one entry point. CMake does the building; this file names the jobs.
#   make run    build everything and serve the workbench: both gauges in a browser page
#   make run-wine  the same page on the real .gau files under Wine
#   make demo   the scripted demonstration, with pictures under build/demo/
#   make test   run every test
#   make gau    build the two deliverables into build/gau/
#   make dist   the deliverables, install note and licence in one zip under build/dist/
.PHONY: all run run-wine demo test check-format gau dist native win32 clean browser-packages

BUILD ?= build
NATIVE := $(BUILD)/native
WIN32 := $(BUILD)/win32
GAU := $(BUILD)/gau
JOBS ?= $(shell nproc)
# The native tests read the deliverables and the Windows build's modules.
SIBLING_BUILDS = -DZELTRA_GAU_DIR=$(abspath $(GAU)) -DZELTRA_WIN32_BUILD_DIR=$(abspath $(WIN32))

all: native gau

native:
	@scripts/ensure-packages.sh native
	@cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(SIBLING_BUILDS) >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS) -- --no-print-directory

win32:
	@scripts/ensure-packages.sh cross
	@cmake -S . -B $(WIN32) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	    -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
	@cmake --build $(WIN32) -j $(JOBS) -- --no-print-directory

gau: win32
	@mkdir -p $(GAU)
	@cp $(WIN32)/mcp/Zeltra.MCP.gau $(WIN32)/cdu/Zeltra.FMC.gau $(GAU)/
	@echo "Deliverables: $(GAU)/Zeltra.MCP.gau $(GAU)/Zeltra.FMC.gau"

# The format check, the sanitized tests and a short run of every fuzz target
# (below), the unit tests, the deliverables' exports and imports, then every
# scenario twice: natively, and on the real .gau files in the Windows build of
# the host under Wine; the two builds traced against each other; then the
# workbench page in a browser, natively and under Wine.
test: native check-format gau test-sanitized browser-packages
	@cd $(NATIVE) && ctest --output-on-failure -j $(JOBS)
	@scripts/check-deliverables.sh $(GAU)
	@tests/host/run-scenarios.sh native $(BUILD)
	@scripts/ensure-packages.sh wine
	@tests/host/run-scenarios.sh wine $(BUILD)
	@for bits in $(WINE_FPU); do tests/host/run-scenarios.sh wine $(BUILD) --fpu $$bits || exit 1; done
	@tests/host/run-trace-diff.sh $(BUILD) $(TRACE_STEPS) $(TRACE_SEEDS) --fpu "host $(WINE_FPU)" --regressions
	@tests/browser/run-browser-tests.sh native $(BUILD)
	@tests/browser/run-browser-tests.sh wine $(BUILD)

# Every C++ file as clang-format makes it with .clang-format (the native group
# installs clang-format); scripts/check-format.sh --fix rewrites the ones that differ.
check-format: native
	@scripts/check-format.sh

# The seeded random sessions that make test compares, native against Wine
# (make fuzz runs them long, seed after seed: make trace-fuzz).
TRACE_STEPS ?= 2000
TRACE_SEEDS ?= 1-2
# The x87 precisions the gauge calls also run at under Wine, besides the
# Windows host's own (64 bits, as MinGW's start-up leaves it): 24, which
# Direct3D leaves in the simulator's process, and 53.
WINE_FPU ?= 24 53

# The browser tests' npm packages, pinned by tests/browser/package-lock.json.
# Playwright drives Debian's chromium: its own browser download is skipped.
BROWSER_MODULES := tests/browser/node_modules/@playwright/test/package.json
browser-packages: $(BROWSER_MODULES)
$(BROWSER_MODULES): tests/browser/package-lock.json
	@scripts/ensure-packages.sh browser
	@cd tests/browser && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts \
	    --no-audit --no-fund --loglevel=error >/dev/null
	@touch $@

# The workbench on the native modules: prints its address, runs until Ctrl-C.
run: native gau
	@$(NATIVE)/host/zeltra-host serve $(if $(PORT),--port $(PORT))

# The same page with the real .gau files, loaded by the Windows build of the host under Wine;
# FPU=24 runs them with the x87 precision the simulator's process may leave (24, 53 or 64).
run-wine: native gau
	@scripts/ensure-packages.sh wine
	@$(NATIVE)/host/zeltra-host serve --wine $(if $(PORT),--port $(PORT)) $(if $(FPU),--fpu $(FPU))

# Both gauges in the stand-in host through the demonstration session, with
# pictures of each before and after under build/demo/.
demo: native gau
	@mkdir -p $(BUILD)/demo
	@$(NATIVE)/host/zeltra-host run scenarios/demo.scn --output-dir $(BUILD)/demo --verbose

# The version is written once, in CMakeLists.txt's project(); the package and
# its install note carry it.
VERSION := $(shell sed -n 's/^project.Zeltra VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DIST := $(BUILD)/dist
PACKAGE := Zeltra-gauges-$(VERSION)
dist: gau
	@command -v zip >/dev/null || scripts/ensure-packages.sh native
	@rm -rf $(DIST)/$(PACKAGE) $(DIST)/$(PACKAGE).zip
	@mkdir -p $(DIST)/$(PACKAGE)
	@cp $(GAU)/Zeltra.MCP.gau $(GAU)/Zeltra.FMC.gau $(DIST)/$(PACKAGE)/
	@for f in packaging/INSTALL.txt LICENSE; do \
	    sed -e 's/@VERSION@/$(VERSION)/g' -e 's/$$/\r/' $$f \
	        > $(DIST)/$(PACKAGE)/$$(basename $$f .txt).txt; done
	@cd $(DIST) && zip -q -r $(PACKAGE).zip $(PACKAGE)
	@echo "Package: $(DIST)/$(PACKAGE).zip"

clean:
	rm -rf $(BUILD)

# make bench: what one refresh costs and what the deliverables weigh. Builds
# with full optimisation into $(BUILD)/bench, runs the benchmarks (median of
# five runs each), counts instructions per pass and per click under
# callgrind, and prints the sizes of the two .gau files by section.
.PHONY: bench
BENCH := $(BUILD)/bench
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_min_time=0.1 \
    --benchmark_report_aggregates_only=true
bench: gau native browser-packages
	@scripts/ensure-packages.sh native bench
	@cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BENCH) -j $(JOBS) --target mcp_bench cdu_bench callgrind_passes \
	    -- --no-print-directory
	@$(BENCH)/bench/mcp_bench $(BENCH_ARGS)
	@$(BENCH)/bench/cdu_bench $(BENCH_ARGS)
	@echo "Instructions per step, under callgrind:"
	@bench/callgrind-pass.sh $(BENCH)/bench/callgrind_passes $(BENCH)/callgrind
	@echo "Deliverables, bytes:"
	@bench/gau-sizes.sh $(GAU)
	@echo "Workbench, in chromium:"
	@tests/browser/run-browser-tests.sh native $(BUILD) bench
	@scripts/ensure-packages.sh wine
	@tests/browser/run-browser-tests.sh wine $(BUILD) bench

# ---- Sanitizers and fuzzing ---------------------------------------------------------
#   make fuzz   run every fuzz target for FUZZ_SECONDS (600) each, one after another
# build/fuzz is built with clang, AddressSanitizer and UndefinedBehaviorSanitizer.
# make test also runs the native tests there and every fuzz target briefly.
.PHONY: sanitized test-sanitized fuzz
SANITIZED := $(BUILD)/fuzz
FUZZ_SECONDS ?= 600

sanitized:
	@scripts/ensure-packages.sh native sanitize
	@cmake -S . -B $(SANITIZED) -DCMAKE_CXX_COMPILER=clang++ -DZELTRA_SANITIZE=ON \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(SANITIZED) -j $(JOBS) -- --no-print-directory

test-sanitized: sanitized
	@cd $(SANITIZED) && ctest -L sanitize --output-on-failure

fuzz: sanitized trace-fuzz
	@fuzz/run-fuzzers.sh $(SANITIZED)/fuzz $(FUZZ_SECONDS)

# The native build and the real .gau under Wine, compared over a million
# steps or more at each x87 precision: FUZZ_TRACE_SEEDS for each gauge,
# FUZZ_TRACE_STEPS each.
.PHONY: trace-fuzz
FUZZ_TRACE_STEPS ?= 100000
FUZZ_TRACE_SEEDS ?= 1001-1005
trace-fuzz: native gau
	@scripts/ensure-packages.sh wine
	@tests/host/run-trace-diff.sh $(BUILD) $(FUZZ_TRACE_STEPS) $(FUZZ_TRACE_SEEDS) --fpu "host $(WINE_FPU)"
