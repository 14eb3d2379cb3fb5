# SPDX-License-Identifier: MIT
# make run   install what is missing, build, start the editor
# make test  install what is missing, build, run every test headless
# make package  install what is missing, build, make the Debian package
BUILD ?= build
# The core and its tests again, with AddressSanitizer and UBSan, and the
# window's QML module for the monkey's replays: nothing that only the main
# tree runs (the window's executable, its package and the benchmarks).
# Optimised a little (-O1): its tests then run in half the time, for a
# fifth more build time.
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
# Line tables only (-g1): a backtrace and a profile name every line, and
# the libraries compile in three quarters of the time of full debug info.
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
	-DTALLYWICK_UNITY_BUILD=ON -DTALLYWICK_MONKEY=OFF
FUZZ_SECONDS ?= 60

.PHONY: deps build build-sanitize run test test-sanitize bench fuzz monkey package clean

deps:
	@bash scripts/deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

$(SANITIZE_BUILD)/build.ninja:
	cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1" -DTALLYWICK_UNITY_BUILD=ON \
		-DTALLYWICK_SANITIZE=ON -DTALLYWICK_GUI_TESTS=OFF -DTALLYWICK_WINDOW=OFF -DTALLYWICK_BENCH=OFF

build-sanitize: deps $(SANITIZE_BUILD)/build.ninja
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/tallywick

# The two trees are built side by side, then tested side by side, each line
# of their output marked with its tree: where one waits on a single step (the
# library that every test needs, the links at its end, a long test that runs
# alone), the other fills the free core.
test: deps $(BUILD)/build.ninja $(SANITIZE_BUILD)/build.ninja
	@bash scripts/side_by_side.sh \
		$(BUILD) "cmake --build $(BUILD) -j $(JOBS)" \
		$(SANITIZE_BUILD) "cmake --build $(SANITIZE_BUILD) -j $(JOBS)"
	@bash scripts/side_by_side.sh \
		$(BUILD) "ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)" \
		$(SANITIZE_BUILD) "$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)"

# Any sanitizer report fails the test that triggered it.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

test-sanitize: build-sanitize
	$(SANITIZER_ENV) ctest --test-dir $(SANITIZE_BUILD) --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD) --target bench -j $(JOBS)

# make fuzz [FUZZ_SECONDS=N]  each libFuzzer target for N seconds, one after
# the other, with ASan and UBSan. A tree of its own, built with clang. New inputs
# go to $(FUZZ_BUILD)/corpus/<target>, findings to $(FUZZ_BUILD)/findings/<target>;
# a finding stops the run and fails it. Seeds: fuzz/corpus and fuzz/regressions.
FUZZ_BUILD ?= build-fuzz
FUZZ_TARGETS = fuzz_read fuzz_set

$(FUZZ_BUILD)/build.ninja:
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DTALLYWICK_SANITIZE=ON -DTALLYWICK_BUILD_GUI=OFF -DTALLYWICK_FUZZ=ON

fuzz: deps $(FUZZ_BUILD)/build.ninja
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(FUZZ_TARGETS)
	@for t in $(FUZZ_TARGETS); do \
		mkdir -p $(FUZZ_BUILD)/corpus/$$t $(FUZZ_BUILD)/findings/$$t fuzz/regressions/$$t; \
		echo "== $$t for $(FUZZ_SECONDS) s"; \
		ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		$(FUZZ_BUILD)/fuzz/$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
			-max_len=8192 -dict=fuzz/json.dict -print_final_stats=1 \
			-artifact_prefix=$(FUZZ_BUILD)/findings/$$t/ \
			$(FUZZ_BUILD)/corpus/$$t fuzz/corpus/$$t fuzz/regressions/$$t || exit 1; \
	done

# make monkey [MONKEY_SECONDS=N] [MONKEY_SEED=S]  random use of the real window
# for N seconds with ASan and UBSan, in a tree of its own (a random seed when
# none is given). A failing run's seed and step count go to monkey/cases/,
# which ctest replays in every tree. Leaks are checked too: the window, its
# QML engine and Qt's plugins free what they hold when the run ends, so any
# report at exit is a leak of the editor's.
MONKEY_BUILD ?= build-monkey
MONKEY_SECONDS ?= 60
MONKEY_SEED ?=

$(MONKEY_BUILD)/build.ninja:
	cmake -S . -B $(MONKEY_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTALLYWICK_SANITIZE=ON

monkey: deps $(MONKEY_BUILD)/build.ninja
	cmake --build $(MONKEY_BUILD) -j $(JOBS) --target monkey
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		$(MONKEY_BUILD)/monkey/monkey --seconds $(MONKEY_SECONDS) $(if $(MONKEY_SEED),--seed $(MONKEY_SEED)) \
		--keep-case monkey/cases

package: build
	cmake --build $(BUILD) --target package

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
