# Entry points: `make run` (the main job on the bundled sample project) and `make check` (all tests).
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
PREFIX     ?= /opt/qor
JOBS       ?= $(shell nproc)
FUZZ_SECONDS ?= 10

TEST_ENV = LC_ALL=de_DE.UTF-8 QT_QPA_PLATFORM=offscreen QOR_HEADLESS=1

# Line tables only: backtraces and sanitizer reports keep file and line, and the compiler spends about
# a third less time than with full debug information.
GCC_LINES   = -g1
CLANG_LINES = -gline-tables-only

.PHONY: all deps configure build run check check-asan build-nounity bench fuzz fuzz-run install clean

all: build

deps:
	@bash scripts/install-deps

# The layer check reads the build's targets from CMake's file API: the query stands before the first
# configure, so that it is answered then and the check need not configure again.
CODEMODEL_QUERY = .cmake/api/v1/query/client-check-layers/query.json
define codemodel_query
	@mkdir -p $(dir $(1)/$(CODEMODEL_QUERY)) && echo '{"requests": [{"kind": "codemodel", "version": 2}]}' > $(1)/$(CODEMODEL_QUERY)
endef

$(BUILD)/build.ninja:
	$(call codemodel_query,$(BUILD))
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 $(GCC_LINES) -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 $(GCC_LINES) -DNDEBUG"

configure: $(BUILD)/build.ninja

# The build's output also goes to build.log: `make check` fails on a warning of the compiler in it.
build: deps configure
	@bash -c 'set -o pipefail; cmake --build $(BUILD) -j $(JOBS) 2>&1 | tee $(BUILD)/build.log'

run: build
	@bash scripts/run-sample $(BUILD)

# GCC's warnings fail here (what this run of the build compiled: a fresh build folder, as CI has, sees
# them all); clang's fail the file-by-file build below.
check: build
	@if grep -q 'warning:' $(BUILD)/build.log; then echo "check: compiler warnings in the build (above)"; exit 1; fi
	cd $(BUILD) && $(TEST_ENV) ctest --output-on-failure -j $(JOBS)

# The sanitizer build is also the file-by-file build: the product is compiled without the unity
# batches, so a missing include or a clash of file-local names that the batches hide fails here, and so
# does any warning of clang's; the tests keep their batches (time). One build for both checks, not two.
# Clang, not GCC: it compiles the instrumented files in about half GCC's time, and at -O1, as the
# sanitizers' guide advises, the tests under them run about a third faster than without optimisation.
SAN_OPT = -O1
build-nounity: deps
	$(call codemodel_query,$(ASAN_BUILD))
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=Debug -DQOR_SANITIZE=ON -DQOR_UNITY=OFF -DQOR_TESTS_UNITY=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG="$(SAN_OPT) $(CLANG_LINES)" -DCMAKE_C_FLAGS_DEBUG="$(SAN_OPT) $(CLANG_LINES)"
	@cmake --build $(ASAN_BUILD) -j $(JOBS) > $(ASAN_BUILD)/build.log 2>&1; status=$$?; \
	  cat $(ASAN_BUILD)/build.log; [ $$status -eq 0 ] || exit $$status; \
	  if grep -q 'warning:' $(ASAN_BUILD)/build.log; then echo "build-nounity: compiler warnings"; exit 1; fi

# The same tests once more under AddressSanitizer and UndefinedBehaviorSanitizer, each run once: a test
# that fails only sometimes is a fault to mend, not to run again. The checks labelled
# same_in_every_build read only the sources or trees of their own (tests/CMakeLists.txt): `make check`
# runs them.
# intercept_tls_get_addr=0: the sanitizer runtimes of GCC up to 13 and LLVM up to 16 take a dynamic TLS
# block that happens to start 16 bytes past a page boundary for one with glibc's pre-2.25 header and
# read a length from before it; the leak check then dies ("Tracer caught signal 11") after every test
# passed, now and then. The blocks themselves are heap memory that the check still scans.
ASAN_RUN_OPTIONS = detect_leaks=1:intercept_tls_get_addr=0
check-asan: build-nounity
	cd $(ASAN_BUILD) && $(TEST_ENV) ASAN_OPTIONS=$(ASAN_RUN_OPTIONS) UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --label-exclude same_in_every_build

# Every benchmark program, then the goal and figure lines of all of them together. Each program
# repeats its benchmarks and judges its goals by the medians (see bench/bench_goals.h).
bench: deps configure
	cmake -S . -B $(BUILD) -DQOR_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	@mkdir -p $(BUILD)/bench-results; rm -f $(BUILD)/bench-results/*
	@for b in $(BUILD)/bench/bench_*; do \
	  [ -x "$$b" ] || continue; out=$(BUILD)/bench-results/$$(basename $$b).txt; \
	  echo "== $$b"; $(TEST_ENV) $$b > $$out 2>&1; status=$$?; cat $$out; \
	  [ $$status -eq 0 ] || { echo "$$b failed ($$status)"; exit 1; }; done
	@echo "== goals"; grep -hE '^(goal|figure) ' $(BUILD)/bench-results/*.txt

# -O1, as libFuzzer's own guide builds its targets: a sixth less compile time than -O2, and the short
# runs of fuzz-run find what they find by their inputs, not their speed.
FUZZ_OPT = -O1
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQOR_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(FUZZ_OPT) $(CLANG_LINES) -DNDEBUG" \
	  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(FUZZ_OPT) $(CLANG_LINES) -DNDEBUG"
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

# Runs every fuzz target for FUZZ_SECONDS each, from its seed corpus (each target has one).
fuzz-run: fuzz
	@bash scripts/fuzz-all $(FUZZ_BUILD) $(FUZZ_SECONDS)

install: build
	mkdir -p $(PREFIX)
	cp -a $(BUILD)/suite/. $(PREFIX)/

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
