# The two commands of the README:
#   make run   installs what is missing, builds a release and starts Kalvero
#   make test  installs what is missing, builds the test configuration
#              (AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test
#   make fuzz  builds the fuzz targets (clang, libFuzzer) in build/fuzz
JOBS ?= $(shell nproc)

.PHONY: run test deps release testbuild bench fuzz clean

deps:
	bash tools/install-deps.sh

release: deps
	cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVERO_TESTS=OFF
	cmake --build build/release -j $(JOBS)

run: release
	./build/release/bin/kalvero

testbuild: deps
	cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKALVERO_SANITIZE=ON
	cmake --build build/test -j $(JOBS)

# Every test runs once in its own process, then every test program once as a
# whole (tests that depend on an earlier one's leftovers fail there); a
# failure fails the run. The tests get a temporary folder of their own, which
# must be empty afterwards: anything left in it fails the run. Each test
# program makes a home folder of its own in it (tests/support/TestMain.cpp);
# the rest of the run gets an empty one here, which must stay empty. The
# last line says how many tests were skipped and why.
TEST_TMP = $(CURDIR)/build/test/tmp
TEST_HOME = $(CURDIR)/build/test/home
test: testbuild
	rm -f build/test/skipped.log
	rm -rf $(TEST_TMP) $(TEST_HOME) && mkdir -p $(TEST_TMP) $(TEST_HOME) $(CURDIR)/build/test/runtime && chmod 755 $(TEST_TMP) && chmod 700 $(CURDIR)/build/test/runtime
	cd build/test && export TMPDIR=$(TEST_TMP) XDG_RUNTIME_DIR=$${XDG_RUNTIME_DIR:-$(CURDIR)/build/test/runtime} \
	  HOME=$(TEST_HOME) XDG_CONFIG_HOME=$(TEST_HOME)/.config XDG_DATA_HOME=$(TEST_HOME)/.local/share \
	  XDG_CACHE_HOME=$(TEST_HOME)/.cache XDG_STATE_HOME=$(TEST_HOME)/.local/state; \
	  KALVERO_SKIP_LOG=$(CURDIR)/build/test/skipped.log ctest --output-on-failure -j $(JOBS) --timeout 300; rc=$$?; \
	  bash $(CURDIR)/tools/run-whole-programs.sh $(CURDIR)/build/test $(JOBS) || rc=1; \
	  bash $(CURDIR)/tools/check-temp-leftovers.sh $(TEST_TMP) || rc=1; \
	  bash $(CURDIR)/tools/check-temp-leftovers.sh $(TEST_HOME) "home folder" || rc=1; \
	  bash $(CURDIR)/tools/skip-summary.sh $(CURDIR)/build/test/skipped.log; exit $$rc

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVERO_TESTS=OFF -DKALVERO_BENCH=ON
	cmake --build build/bench -j $(JOBS)

# The libFuzzer targets, built by clang in build/fuzz; tools/run-fuzz.sh runs them.
fuzz: deps
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DKALVERO_FUZZ=ON -DKALVERO_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS)

clean:
	rm -rf build
