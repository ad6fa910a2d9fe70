# The two commands of the README: `make run` and `make test`.
JOBS  ?= $(shell nproc)
BUILD ?= build
CMAKE_FLAGS ?=

.PHONY: run test build bootstrap configure sanitize tsan fuzz bench clean format

bootstrap:
	scripts/bootstrap

# The file-API query makes CMake write its target graph, which a test of the tree reads.
graph_query = mkdir -p $(1)/.cmake/api/v1/query && touch $(1)/.cmake/api/v1/query/codemodel-v2

configure:
	$(call graph_query,$(BUILD))
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Everything: the product build and all its tests, then the unit tests once more under
# AddressSanitizer and UndefinedBehaviorSanitizer and once more under ThreadSanitizer, then
# each fuzz target briefly under libFuzzer. Once its tests have passed, the AddressSanitizer
# tree (the largest by far: every test program carries its own instrumented copy of the
# libraries) is removed before the ThreadSanitizer tree is built, so the whole check needs room
# for one sanitizer tree at a time; `make sanitize` alone keeps it.
test: bootstrap
	$(MAKE) --no-print-directory build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600
	$(MAKE) --no-print-directory fuzz
	$(MAKE) --no-print-directory sanitize
	rm -rf build-asan
	$(MAKE) --no-print-directory tsan

sanitize:
	$(call graph_query,build-asan)
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_ASAN=ON -DCORVANE_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/cmake/lsan.supp \
	  ctest --test-dir build-asan -j $(JOBS) --output-on-failure -L unit --timeout 900

# Every unit test (so every module with threads) under ThreadSanitizer: a report fails its
# test; the options and the suppressions file (outside libraries only) come with the build.
tsan:
	$(call graph_query,build-tsan)
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_TSAN=ON -DCORVANE_BENCH=OFF
	cmake --build build-tsan -j $(JOBS)
	ctest --test-dir build-tsan -j $(JOBS) --output-on-failure -L unit --timeout 900

fuzz:
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCORVANE_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzz_all
	ctest --test-dir build-fuzz -j $(JOBS) --output-on-failure -L fuzz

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

# The house format (.clang-format) applied to every C and C++ source of the tree.
format:
	git ls-files '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' '*.inc' | grep -v '^scripts/tests/layers_fixture/' | \
	  xargs -r clang-format -i --style=file

clean:
	rm -rf build build-asan build-tsan build-fuzz
