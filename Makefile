# The two commands of the README: `make run` and `make test`.
JOBS  ?= $(shell nproc)
BUILD ?= build
# Tests run at once in the test stages. Most tests wait (on a peer, a timer, the X server)
# more than they compute, so more than the cores may help, but the scenarios driven through
# the X server are paced for a machine that is not loaded past its cores.
TEST_JOBS ?= $(JOBS)
# A tree that has never run its tests gets the times of the long ones, so that CTest starts
# those first rather than ending the stage on a tail of them (scripts/seed_test_costs).
SEED_COSTS = scripts/seed_test_costs
CMAKE_FLAGS ?=

.PHONY: run run-recplayer run-webctl run-mapdesk test build bootstrap configure sanitize sanitize-build sanitize-tests tsan tsan-build \
        tsan-tests fuzz fuzz-build fuzz-run bench clean format

bootstrap:
	scripts/bootstrap

# The file-API query makes CMake write its target graph, which a test of the tree reads.
graph_query = mkdir -p $(1)/.cmake/api/v1/query && touch $(1)/.cmake/api/v1/query/codemodel-v2

configure:
	$(call graph_query,$(BUILD))
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Everything: the product build and all its tests, then the AddressSanitizer and
# UndefinedBehaviorSanitizer tree, in which each fuzz target runs briefly under libFuzzer and
# then the unit tests run once more, and the unit tests once more under ThreadSanitizer.
# The sanitizer trees build the project's libraries as shared ones, each instrumented and linked
# once for all the test programs; `make fuzz` and `make sanitize` alone build only their tree.
#
# The stages run side by side where they can, since most tests wait (on a peer, a timer, the X
# server) more than they compute: the two sanitizer trees are built from the start, at priorities
# below the product's build and tests, so that they take only the processor those leave (the
# AddressSanitizer tree before the ThreadSanitizer tree, which takes only what is idle). Once the
# product's tests have passed and the AddressSanitizer tree is built, the fuzz run takes the
# processor (libFuzzer runs each target for a time, not a number of runs, so nothing runs beside
# it but the idle build), and last the two trees' unit tests run side by side, once both trees
# are built. Each stage's output is printed whole when it ends, and its wall and CPU time noted;
# the table is printed at the end, also when a stage fails.
#
# Where ccache is installed the trees are compiled through it, with paths inside the checkout
# hashed relative to it, so a fresh clone reuses what an earlier check compiled (in another folder,
# all but the sanitizer trees' sources compiled with a precompiled header, see the README). It
# runs in its depend mode: it keys an object on the headers the compiler lists as it compiles,
# instead of preprocessing every source once more first (a fifth of a cold build's time).
CHECK_LOG = $(BUILD)/check-stages.tsv
# Left at the check's start: the test logs older than it are an earlier run's.
CHECK_START = $(BUILD)/check-started
STAGE = scripts/timed_stage $(CHECK_LOG)
# What the sanitizer trees' builds run under: the product's build and tests keep the processor
# when they need it, and the second tree's build takes only what all the rest leave idle.
BESIDE = nice -n 19
BESIDE_LAST = $(shell chrt --idle 0 true 2>/dev/null && echo chrt --idle 0 || echo nice -n 19)
# Tests run at once in each of the two sanitizer trees while both run their tests.
SAN_TEST_JOBS ?= $(TEST_JOBS)
test: export CCACHE_BASEDIR = $(CURDIR)
test: export CCACHE_NOHASHDIR = 1
test: export CCACHE_DEPEND = 1
test: export CCACHE_STATSLOG = $(abspath $(BUILD))/ccache-stats.log
test: bootstrap
	@mkdir -p $(BUILD) && rm -f $(CHECK_LOG) $(CCACHE_STATSLOG) && touch $(CHECK_START)
	@trap 'echo "== stages of the check"; scripts/stage_table $(CHECK_LOG); \
	       if command -v ccache >/dev/null && [ -f $(CCACHE_STATSLOG) ]; then \
	         echo "== compiler cache"; ccache --show-log-stats | grep -E "Hits|Misses"; fi; \
	       scripts/failure_digest $(CHECK_START) $(BUILD) build-asan build-tsan' EXIT; \
	  $(MAKE) --no-print-directory -j4 --output-sync=target check-stages

.PHONY: check-stages check-build check-tests check-asan-build check-tsan-build check-fuzz-run check-asan-tests \
        check-tsan-tests
check-stages: check-tests check-fuzz-run check-asan-tests check-tsan-tests
check-build:
	@$(STAGE) build $(MAKE) --no-print-directory build
check-tests: check-build
	@$(SEED_COSTS) $(BUILD) testing/test_costs/product.txt
	@$(STAGE) tests ctest --test-dir $(BUILD) -j $(TEST_JOBS) --output-on-failure --timeout 600
check-asan-build:
	@$(BESIDE) $(STAGE) asan-build $(MAKE) --no-print-directory sanitize-build
check-tsan-build:
	@$(BESIDE_LAST) $(STAGE) tsan-build $(MAKE) --no-print-directory tsan-build
check-fuzz-run: check-asan-build check-tests
	@$(STAGE) fuzz-run $(MAKE) --no-print-directory fuzz-run
check-asan-tests: check-fuzz-run check-tsan-build
	@$(STAGE) asan-tests $(MAKE) --no-print-directory sanitize-tests TEST_JOBS=$(SAN_TEST_JOBS)
check-tsan-tests: check-fuzz-run check-tsan-build
	@$(STAGE) tsan-tests $(MAKE) --no-print-directory tsan-tests TEST_JOBS=$(SAN_TEST_JOBS)

sanitize: sanitize-build
	$(MAKE) --no-print-directory sanitize-tests

# The AddressSanitizer tree is compiled by clang, with libFuzzer's coverage in the libraries:
# it holds both the unit tests and the fuzz targets. Like the ThreadSanitizer tree it is
# optimised (-O1, asserts kept), the test programs' own sources aside (cmake/CorvaneTesting.cmake).
asan_configure = $(call graph_query,build-asan) && \
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_FUZZ=ON -DCORVANE_BENCH=OFF \
    -DCORVANE_SANITIZER_OPT=-O1

sanitize-build:
	$(asan_configure)
	cmake --build build-asan -j $(JOBS)

sanitize-tests:
	$(SEED_COSTS) build-asan testing/test_costs/unit.txt
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp \
	  ctest --test-dir build-asan -j $(TEST_JOBS) --output-on-failure -L unit --timeout 900

# Every unit test (so every module with threads) under ThreadSanitizer, and the peer tests
# marked UNDER_TSAN: a report fails its test; the options and the suppressions file (outside
# libraries only) come with the build.
tsan: tsan-build
	$(MAKE) --no-print-directory tsan-tests

# The ThreadSanitizer tree is optimised (-O1, asserts kept): its unit tests run in two thirds
# of the time of an unoptimised tree, for about the same compile time of its libraries. Like
# the AddressSanitizer tree it is compiled by clang, in about four fifths of gcc's time.
tsan-build:
	$(call graph_query,build-tsan)
	CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_TSAN=ON -DCORVANE_BENCH=OFF \
	  -DCORVANE_SANITIZER_OPT=-O1
	cmake --build build-tsan -j $(JOBS)

tsan-tests:
	$(SEED_COSTS) build-tsan testing/test_costs/unit.txt
	ctest --test-dir build-tsan -j $(TEST_JOBS) --output-on-failure -L '^(unit|tsan)$$' --timeout 900

fuzz: fuzz-build
	$(MAKE) --no-print-directory fuzz-run

# The fuzz targets alone, in the AddressSanitizer tree.
fuzz-build:
	$(asan_configure)
	cmake --build build-asan -j $(JOBS) --target fuzz_all

fuzz-run:
	ctest --test-dir build-asan -j $(JOBS) --output-on-failure -L fuzz

# Every fuzz target of the AddressSanitizer tree for FUZZ_SECONDS each, FUZZ_JOBS at once,
# from a fresh seed (FUZZ_SEED to repeat a run); each target's grown corpus and any input
# that found a fault are kept outside the tree, in FUZZ_CORPUS, from one run to the next.
FUZZ_SECONDS ?= 600
FUZZ_JOBS ?= $(JOBS)
FUZZ_SEED ?= 0
FUZZ_CORPUS ?= $(HOME)/.cache/corvane/fuzz-corpus
.PHONY: fuzz-long
fuzz-long: fuzz-build
	scripts/fuzz_long build-asan $(FUZZ_SECONDS) $(FUZZ_CORPUS) $(FUZZ_JOBS) $(FUZZ_SEED)

# The client under faults for SOAK_SECONDS (ten minutes by default): its own X server, two
# simulators, sixteen panes, faults, dropped links, windows opened and closed by real input;
# the figures go to $(SOAK_TREE)/soak/soak-figures.txt (testing/soak/soak.py). SOAK_TREE names
# the tree whose client runs, build-asan say (made by `make sanitize-build`): there only the
# client and its resources are brought up to date, the tree is not configured again; the
# simulators always come from the product build.
SOAK_SECONDS ?= 600
SOAK_TREE ?= $(BUILD)
.PHONY: soak
soak: build
	@if [ "$(abspath $(SOAK_TREE))" != "$(abspath $(BUILD))" ]; then \
	  if [ ! -f $(SOAK_TREE)/build.ninja ]; then \
	    echo "soak: $(SOAK_TREE) is not a configured tree (make sanitize-build makes build-asan)" >&2; exit 2; fi; \
	  cmake --build $(SOAK_TREE) -j $(JOBS) --target corvane_desk corvane_desk_resources; fi
	python3 testing/soak/soak.py $(BUILD) $(SOAK_SECONDS) $(abspath $(SOAK_TREE))/soak $(SOAK_TREE)

# Every benchmark, each result also kept as JSON, then the table of speed ratios against the
# baselines measured in the same run.
bench: build
	@mkdir -p $(BUILD)/bench-results
	@for b in $(BUILD)/bin/bench_*; do \
	  [ -x "$$b" ] || continue; echo "== $$b"; \
	  logs=$(BUILD)/bench-logs/$$(basename $$b); mkdir -p $$logs; \
	  CORVANE_LOG_DIR=$$logs "$$b" --benchmark_out=$(BUILD)/bench-results/$$(basename $$b).json \
	    --benchmark_out_format=json || exit 1; done
	@for s in bench/*.sh; do [ -f "$$s" ] || continue; echo "== $$s"; BUILD=$(BUILD) bash "$$s" || exit 1; done
	@echo "== speed ratios against their baselines (same run)"
	@python3 bench/ratios.py $(BUILD)/bench-results

# The main client against the standalone NVR simulator on loopback (NVR=host:port lists
# that NVR instead), with a fresh data folder under the build folder.
run: bootstrap build
	BUILD=$(BUILD) NVR=$(NVR) scripts/run_desk

# The local player on FILE=..., or on a test clip it makes when none is given.
run-recplayer: bootstrap build
	BUILD=$(BUILD) FILE=$(FILE) recplayer/run_recplayer

# The browser control's test host with its page, against the standalone NVR simulator.
run-webctl: bootstrap build
	BUILD=$(BUILD) webctl/run_webctl

# The e-map viewer with its map page, against the standalone NVR simulator with GPS devices.
run-mapdesk: bootstrap build
	BUILD=$(BUILD) mapdesk/run_mapdesk

# The house format (.clang-format) applied to every C and C++ source of the tree.
format:
	git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' '*.inc' | grep -v '^scripts/tests/layers_fixture/' | \
	  xargs -r clang-format -i --style=file

clean:
	rm -rf build build-asan build-tsan
