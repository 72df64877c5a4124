# The one entry point. CMake does the building; this file names the jobs.
#   make run             build the host and the native modules, serve the workbench (PORT=8098);
#                        a saved gauge source is rebuilt and reloaded in the open page;
#                        SCENARIO=FILE:LINE opens that scenario in the page's player at that line
#   make run-wine        the same page on the real .gau files under Wine (builds the Windows side)
#   make demo            the demonstration scenario, with pictures before and after under build/demo/
#   make gau             build the two deliverables into build/gau/
#   make all             every native program but the benchmarks, and the deliverables (make alone)
#   make web             the host and both gauges built to WebAssembly in build/wasm/ (Debian's
#                        emscripten, FreeType built for it in build/web-freetype/) and the page that
#                        flies them with nothing installed, in build/web/: open its index.html
#   make dist            the deliverables, install note, licence and example panel in one zip
#                        under build/dist/, and beside it the page of make web in a zip of its own
#   make check           the inner loop: test-format, test-unit, test-scenarios, test-browser-native
#   make test            every stage below in this order, each timed, then a summary of the times:
#     make test-format      clang-format, shellcheck and ESLint over the tree; builds nothing
#     make test-unit        the unit tests of the native build (ctest), which also read the .gau files
#     make test-sanitized   the unit tests under ASan and UBSan, and a short run of every fuzz target
#     make test-scenarios   every scenario on the native host and modules
#     make test-web         every scenario on the WebAssembly build under Node, its report held
#                           line for line to the native host's; the page of make web in chromium,
#                           served and from file://
#     make test-wine        the deliverables' exports and imports, every scenario on the .gau under Wine,
#                           also at the x87 precisions WINE_FPU (24 53)
#     make test-trace       the native build and the .gau traced step for step (TRACE_STEPS, TRACE_SEEDS),
#                           at the Windows host's own x87 precision and at WINE_FPU
#     make test-browser     the workbench page in chromium: test-browser-native (with reload on
#                           save, on a copy of the tree in build/reload-tree/), test-browser-wine
#   make bench           what a refresh costs, instructions per pass, the deliverables' sizes, page times
#   make fuzz            every fuzz target for FUZZ_SECONDS (600) each, then make trace-fuzz
#   make trace-fuzz      native against the .gau over a million steps at each x87 precision
#                        (FUZZ_TRACE_STEPS, FUZZ_TRACE_SEEDS)
#   make clean           remove build/
# BUILD (build) names the build folder, JOBS (nproc) the compile jobs. Builds into one
# folder take turns, from two make runs or the workbench's reload on save: each holds the
# folder's lock, build.lock (scripts/build-lock.sh), and one that waits says for whom.
.PHONY: all run run-wine demo gau dist check test clean \
    test-format test-unit test-sanitized test-scenarios test-wine test-trace test-browser \
    test-browser-native test-browser-wine native native-host native-wine-tools win32 sanitized \
    eslint-packages browser-packages run-wine-packages bench-packages \
    web web-packages test-web

BUILD ?= build
NATIVE := $(BUILD)/native
WIN32 := $(BUILD)/win32
GAU := $(BUILD)/gau
SANITIZED := $(BUILD)/fuzz
JOBS ?= $(shell nproc)

all: native gau

# As root each step installs the packages it needs. Not as root, a job that
# takes several groups names every missing package of them at once, with the
# one command line to run, before it starts: $(call packages_first,GROUP...).
packages_first = [ "$$(id -u)" = 0 ] || scripts/ensure-packages.sh $(1)

# $(call build_locked,DIR,COMMANDS): the shell COMMANDS (no single quote in them), run
# holding DIR's build lock, which names this make and its goals for a build that waits.
build_locked = scripts/build-lock.sh $(1) "make$(if $(MAKECMDGOALS), $(MAKECMDGOALS))" sh -c '$(2)'

# ---- Serving and the deliverables ---------------------------------------------------

# The workbench on the native modules: prints its address, runs until Ctrl-C;
# a save under mcp/ cdu/ framework/ platform/ resources/ (the folders the gauges are built from,
# host/serve/module_builds.cpp) rebuilds the modules it touches in $(NATIVE) and reloads them.
run: native-host
	@$(NATIVE)/host/zeltra-host serve $(if $(PORT),--port $(PORT)) $(if $(SCENARIO),--scenario $(SCENARIO))

# The same page with the real .gau files, loaded by the Windows build of the host under Wine
# (a save rebuilds the .gau in $(WIN32));
# FPU=24 runs them at the x87 precision the simulator's process may leave (24, 53 or 64).
run-wine: run-wine-packages native-host gau
	@scripts/ensure-packages.sh wine
	@$(NATIVE)/host/zeltra-host serve --wine $(if $(PORT),--port $(PORT)) $(if $(FPU),--fpu $(FPU)) \
	    $(if $(SCENARIO),--scenario $(SCENARIO))
run-wine-packages:
	@$(call packages_first,native cross wine)

# Both gauges in the stand-in host through the demonstration session, with
# pictures of each before and after under build/demo/.
demo: native-host
	@mkdir -p $(BUILD)/demo
	@$(NATIVE)/host/zeltra-host run scenarios/demo.scn --output-dir $(BUILD)/demo --verbose

# Copied holding the lock: never a module that a rebuild on a save is half-way through.
gau: win32
	@mkdir -p $(GAU)
	@$(call build_locked,$(WIN32),cp $(WIN32)/mcp/Zeltra.MCP.gau $(WIN32)/cdu/Zeltra.FMC.gau $(GAU)/)
	@echo "Deliverables: $(GAU)/Zeltra.MCP.gau $(GAU)/Zeltra.FMC.gau"

# The version is written once, in CMakeLists.txt's project(); the package and
# its install note carry it.
VERSION := $(shell sed -n 's/^project.Zeltra VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
DIST := $(BUILD)/dist
PACKAGE := Zeltra-gauges-$(VERSION)
# Beside it, the page of make web in a zip of its own, its one folder
# $(WEB)'s files and a note on opening them (packaging/WEB-README.txt).
WEB_PACKAGE := Zeltra-gauges-web-$(VERSION)
dist: gau web
	@scripts/ensure-packages.sh native
	@rm -rf $(DIST)/$(PACKAGE) $(DIST)/$(PACKAGE).zip
	@mkdir -p $(DIST)/$(PACKAGE)
	@cp $(GAU)/Zeltra.MCP.gau $(GAU)/Zeltra.FMC.gau $(DIST)/$(PACKAGE)/
	@for f in packaging/INSTALL.txt LICENSE; do \
	    sed -e 's/@VERSION@/$(VERSION)/g' -e 's/$$/\r/' $$f \
	        > $(DIST)/$(PACKAGE)/$$(basename $$f .txt).txt; done
	@mkdir -p "$(DIST)/$(PACKAGE)/Example panel"
	@sed -e 's/$$/\r/' panels/demo/panel.cfg > "$(DIST)/$(PACKAGE)/Example panel/panel.cfg"
	@cp panels/demo/*.bmp "$(DIST)/$(PACKAGE)/Example panel/"
	@cd $(DIST) && zip -q -r $(PACKAGE).zip $(PACKAGE)
	@echo "Package: $(DIST)/$(PACKAGE).zip"
	@[ -f $(WEB)/index.html ] || { echo "dist: make web wrote no page into $(WEB)" >&2; exit 1; }
	@rm -rf $(DIST)/$(WEB_PACKAGE) $(DIST)/$(WEB_PACKAGE).zip
	@cp -r $(WEB) $(DIST)/$(WEB_PACKAGE)
	@sed -e 's/@VERSION@/$(VERSION)/g' -e 's/$$/\r/' packaging/WEB-README.txt > $(DIST)/$(WEB_PACKAGE)/README.txt
	@cd $(DIST) && zip -q -r $(WEB_PACKAGE).zip $(WEB_PACKAGE)
	@echo "The page: $(DIST)/$(WEB_PACKAGE).zip"

clean:
	rm -rf $(BUILD)

# ---- The tests, in stages ----------------------------------------------------------

STAGES := test-format test-unit test-sanitized test-scenarios test-web test-wine test-trace test-browser
test:
	@$(call packages_first,format native cross sanitize web wine browser)
	@MAKE="$(MAKE)" scripts/run-stages.sh $(STAGES)

check:
	@$(call packages_first,format native cross browser)
	@MAKE="$(MAKE)" scripts/run-stages.sh test-format test-unit test-scenarios test-browser-native

# C++ as clang-format makes it with .clang-format (scripts/check-format.sh
# --fix rewrites), shell scripts as shellcheck wants them, the page's
# JavaScript as ESLint wants it.
test-format: eslint-packages
	@scripts/check-format.sh
	@scripts/check-shell.sh
	@scripts/check-javascript.sh

# The Windows side first: it installs the MinGW-w64 tools, which the native
# build then finds to make the renderer's fixture module, and given the
# Windows build its tests fail without that module.
test-unit: gau native
	@cd $(NATIVE) && ctest --output-on-failure -j $(JOBS)

test-sanitized: sanitized
	@cd $(SANITIZED) && ctest -L sanitize --output-on-failure -j $(JOBS)

test-scenarios: native-host
	@tests/host/run-scenarios.sh native $(BUILD)

# Every scenario on the WebAssembly build under Node, its report held line
# for line to the native host's (tests/web/run-scenarios.sh). Then the page's
# own tests in chromium (tests/browser/static-page.test.js, the project "web"),
# on the page make web wrote, served on WEB_TEST_PORT (8144) and from file://,
# its pictures held against the native host's.
test-web: web native-host browser-packages
	@tests/web/run-scenarios.sh $(BUILD)
	@cd tests/browser && WEB_PAGE_DIR=$(abspath $(WEB)) NATIVE_HOST=$(abspath $(NATIVE))/host/zeltra-host \
	    SCREENSHOT_DIR=$(abspath $(BUILD))/browser-tests/web \
	    node node_modules/@playwright/test/cli.js test --config playwright.config.js --project=web

# The x87 precisions the gauge calls also run at under Wine, besides the
# Windows host's own (64 bits, as MinGW's start-up leaves it): 24, which
# Direct3D leaves in the simulator's process, and 53.
WINE_FPU ?= 24 53

# The Wine pass compares its pictures with those of test-scenarios.
test-wine: native-wine-tools gau
	@scripts/check-deliverables.sh $(GAU)
	@scripts/ensure-packages.sh wine
	@tests/host/run-scenarios.sh wine $(BUILD)
	@for bits in $(WINE_FPU); do tests/host/run-scenarios.sh wine $(BUILD) --fpu $$bits || exit 1; done

# The seeded random sessions that test-trace compares, native against Wine
# (make trace-fuzz runs them long, seed after seed).
TRACE_STEPS ?= 2000
TRACE_SEEDS ?= 1-2
test-trace: native-host gau
	@scripts/ensure-packages.sh wine
	@tests/host/run-trace-diff.sh $(BUILD) $(TRACE_STEPS) $(TRACE_SEEDS) --fpu "host $(WINE_FPU)" \
	    --regressions

test-browser: test-browser-native test-browser-wine

test-browser-native: native-host browser-packages
	@tests/browser/run-browser-tests.sh native $(BUILD)

test-browser-wine: native-host gau browser-packages
	@scripts/ensure-packages.sh wine
	@tests/browser/run-browser-tests.sh wine $(BUILD)

# ---- Builds ---------------------------------------------------------------------------

# Every build folder is made for Ninja, which starts a file's compile as soon
# as the headers it reads are there, not once the libraries before it are
# linked, and so keeps both cores of a 2-core machine at work to the end.
# A folder made before for make stays so (CMake keeps a folder's generator):
# $(call generator,DIR) names Ninja only for a new one, and
# $(call build_tool_options,DIR) quiets make's folder lines in an old one.
generator = $(if $(wildcard $(1)/CMakeCache.txt),,-G Ninja)
build_tool_options = $(if $(wildcard $(1)/Makefile),-- --no-print-directory)

# The native tests read the deliverables and the Windows build's modules.
SIBLING_BUILDS = -DZELTRA_GAU_DIR=$(abspath $(GAU)) -DZELTRA_WIN32_BUILD_DIR=$(abspath $(WIN32))
# $(call native_build,CMAKE-TARGET...): those targets of the native build, or
# all of them (every program but the benchmarks) when none is named.
native_build = scripts/ensure-packages.sh native && \
    $(call build_locked,$(NATIVE),cmake -S . -B $(NATIVE) $(call generator,$(NATIVE)) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        $(SIBLING_BUILDS) >/dev/null && \
        cmake --build $(NATIVE) -j $(JOBS) $(if $(1),--target $(1)) $(call build_tool_options,$(NATIVE)))

native:
	@$(call native_build)

# What serving and the scenarios need: the host and the two native modules,
# and the gauge that shows the x87 precision it runs at.
native-host:
	@$(call native_build,zeltra-host Zeltra.FpuProbe)

# What the Wine pass needs beside the .gau files: the native picture comparison.
native-wine-tools:
	@$(call native_build,zeltra-host compare-pictures)

win32:
	@scripts/ensure-packages.sh cross
	@$(call build_locked,$(WIN32),cmake -S . -B $(WIN32) $(call generator,$(WIN32)) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	    -DCMAKE_BUILD_TYPE=MinSizeRel --no-warn-unused-cli >/dev/null && \
	    cmake --build $(WIN32) -j $(JOBS) $(call build_tool_options,$(WIN32)))

# build/fuzz: clang, AddressSanitizer and UndefinedBehaviorSanitizer, with only
# what test-sanitized runs: the test programs it names and the fuzz targets.
sanitized:
	@scripts/ensure-packages.sh native sanitize
	@$(call build_locked,$(SANITIZED),cmake -S . -B $(SANITIZED) $(call generator,$(SANITIZED)) -DCMAKE_CXX_COMPILER=clang++ \
	    -DZELTRA_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null && \
	    cmake --build $(SANITIZED) -j $(JOBS) --target sanitized_tests \
	    $(call build_tool_options,$(SANITIZED)))

# ESLint, pinned by tools/eslint/package-lock.json.
ESLINT_MODULES := tools/eslint/node_modules/eslint/package.json
eslint-packages: $(ESLINT_MODULES)
	@scripts/ensure-packages.sh format
$(ESLINT_MODULES): tools/eslint/package-lock.json
	@scripts/ensure-packages.sh format
	@cd tools/eslint && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error >/dev/null
	@touch $@

# The browser tests' npm packages, pinned by tests/browser/package-lock.json.
# Playwright drives Debian's chromium: its own browser download is skipped.
BROWSER_MODULES := tests/browser/node_modules/@playwright/test/package.json
browser-packages: $(BROWSER_MODULES)
	@scripts/ensure-packages.sh browser
$(BROWSER_MODULES): tests/browser/package-lock.json
	@scripts/ensure-packages.sh browser
	@cd tests/browser && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --ignore-scripts \
	    --no-audit --no-fund --loglevel=error >/dev/null
	@touch $@

# ---- The page on WebAssembly ----------------------------------------------------------

# The host and both gauges compiled with Debian's emscripten into $(WASM), the
# host a main module that Node runs (test-web) and the gauges side modules it
# loads, and the static page that flies them with nothing installed, written
# complete into $(WEB). FreeType is built for it from Debian's source of the
# native libfreetype6's version (scripts/web-freetype.sh), so both builds draw
# the same pixels.
WASM := $(BUILD)/wasm
WEB := $(BUILD)/web
WEB_FREETYPE := $(BUILD)/web-freetype
# What make web builds in $(WASM): the host Node runs, and zeltra-web, which
# writes the page into $(WEB) (host/web/CMakeLists.txt).
WEB_TARGETS := zeltra-host zeltra-web
WEB_FREETYPE_OPTIONS = -DFREETYPE_LIBRARY=$(abspath $(WEB_FREETYPE))/install/lib/libfreetype.a \
    $(foreach v,DIRS DIR_ft2build DIR_freetype2,-DFREETYPE_INCLUDE_$(v)=$(abspath $(WEB_FREETYPE))/install/include/freetype2)
# emcc runs its own JavaScript under Node, which finds Debian's acorn and the
# like only with NODE_PATH. The cache of the libraries emscripten links is
# Debian's, made when it was packaged and frozen, so a user who is not root
# builds with it as it is, and no EM_CACHE is needed. What emcmake runs and
# what cmake finds go to $(WASM)/configure.log, shown when configuring fails.
web_environment = NODE_PATH=/usr/share/nodejs
web: web-packages
	@scripts/ensure-packages.sh native web
	@$(web_environment) $(call build_locked,$(WEB_FREETYPE),scripts/web-freetype.sh $(WEB_FREETYPE))
	@$(web_environment) $(call build_locked,$(WASM),emcmake cmake -S . -B $(WASM) $(call generator,$(WASM)) \
	    -DCMAKE_BUILD_TYPE=Release $(WEB_FREETYPE_OPTIONS) -DZELTRA_WEB_OUTPUT_DIR=$(abspath $(WEB)) \
	    --no-warn-unused-cli >$(WASM)/configure.log 2>&1 || { cat $(WASM)/configure.log; exit 1; } && \
	    cmake --build $(WASM) -j $(JOBS) --target $(WEB_TARGETS) $(call build_tool_options,$(WASM)))
	@if [ -f $(WEB)/index.html ]; then echo "The page: $(WEB)/index.html"; fi
web-packages:
	@$(call packages_first,native web)

# ---- Benchmarks and fuzzing -----------------------------------------------------------

# make bench: builds with full optimisation into $(BUILD)/bench, runs the
# benchmarks (median of five runs each), counts instructions per pass and per
# click under callgrind, prints the sizes of the two .gau files by section and
# times the workbench page natively and under Wine.
BENCH := $(BUILD)/bench
BENCH_ARGS ?= --benchmark_repetitions=5 --benchmark_min_time=0.1 \
    --benchmark_report_aggregates_only=true
.PHONY: bench
bench: bench-packages native-host gau browser-packages web
	@scripts/ensure-packages.sh native bench
	@$(call build_locked,$(BENCH),cmake -S . -B $(BENCH) $(call generator,$(BENCH)) -DCMAKE_BUILD_TYPE=Release >/dev/null && \
	    cmake --build $(BENCH) -j $(JOBS) --target mcp_bench cdu_bench panel_bench callgrind_passes \
	    $(call build_tool_options,$(BENCH)))
	@$(BENCH)/bench/mcp_bench $(BENCH_ARGS)
	@$(BENCH)/bench/cdu_bench $(BENCH_ARGS)
	@$(BENCH)/bench/panel_bench $(BENCH_ARGS)
	@echo "Instructions per step, under callgrind:"
	@bench/callgrind-pass.sh $(BENCH)/bench/callgrind_passes $(BENCH)/callgrind
	@echo "Deliverables, bytes:"
	@bench/gau-sizes.sh $(GAU)
	@echo "Workbench, in chromium:"
	@tests/browser/run-browser-tests.sh native $(BUILD) bench
	@scripts/ensure-packages.sh wine
	@tests/browser/run-browser-tests.sh wine $(BUILD) bench
	@echo "The page without a server, in chromium, beside the native workbench's:"
	@node tests/browser/web-bench.js $(WEB) $(NATIVE)/host/zeltra-host $(WASM)/host/web/zeltra-web-host.wasm
bench-packages:
	@$(call packages_first,native bench cross browser wine web)

# make fuzz: every fuzz target of the sanitized build for FUZZ_SECONDS each
# (test-sanitized runs each briefly), then trace-fuzz.
.PHONY: fuzz trace-fuzz
FUZZ_SECONDS ?= 600
fuzz: sanitized trace-fuzz
	@fuzz/run-fuzzers.sh $(SANITIZED)/fuzz $(FUZZ_SECONDS)

# The native build and the real .gau under Wine, compared over a million
# steps or more at each x87 precision: FUZZ_TRACE_SEEDS for each gauge,
# FUZZ_TRACE_STEPS each.
FUZZ_TRACE_STEPS ?= 100000
FUZZ_TRACE_SEEDS ?= 1001-1005
trace-fuzz: native-host gau
	@scripts/ensure-packages.sh wine
	@tests/host/run-trace-diff.sh $(BUILD) $(FUZZ_TRACE_STEPS) $(FUZZ_TRACE_SEEDS) \
	    --fpu "host $(WINE_FPU)"
