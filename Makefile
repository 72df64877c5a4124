# The one entry point. CMake does the building; this file names the jobs.
#   make run    build everything and run the gauges in the stand-in host
#   make test   run every test
#   make gau    build the two deliverables into build/gau/
.PHONY: all run test gau native win32 clean

BUILD ?= build
NATIVE := $(BUILD)/native
WIN32 := $(BUILD)/win32
GAU := $(BUILD)/gau
JOBS ?= $(shell nproc)

all: native gau

native:
	@scripts/ensure-packages.sh native
	@cmake -S . -B $(NATIVE) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(NATIVE) -j $(JOBS)

win32:
	@scripts/ensure-packages.sh cross
	@cmake -S . -B $(WIN32) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
	    -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
	@cmake --build $(WIN32) -j $(JOBS)

gau: win32
	@mkdir -p $(GAU)
	@cp $(WIN32)/mcp/Zeltra.MCP.gau $(WIN32)/cdu/Zeltra.FMC.gau $(GAU)/
	@echo "Deliverables: $(GAU)/Zeltra.MCP.gau $(GAU)/Zeltra.FMC.gau"

test: native gau
	@cd $(NATIVE) && ctest --output-on-failure -j $(JOBS)
	@scripts/check-deliverables.sh $(GAU)

run: native gau
	@scripts/check-deliverables.sh $(GAU)
	@for f in $(GAU)/*.gau; do echo "== $$f"; i686-w64-mingw32-objdump -p $$f | \
	    sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$$/p;/DLL Name/p'; done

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
bench: gau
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
