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
	@cmake --build $(SANITIZED) -j $(JOBS)

test: test-sanitized
test-sanitized: sanitized
	@cd $(SANITIZED) && ctest -L sanitize --output-on-failure

fuzz: sanitized
	@fuzz/run-fuzzers.sh $(SANITIZED)/fuzz $(FUZZ_SECONDS)
