# The two commands of the README:
#   make run   installs what is missing, builds a release and starts Kalvero
#   make test  installs what is missing, builds the test configuration
#              (AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test
JOBS ?= $(shell nproc)

.PHONY: run test deps release testbuild bench clean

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

test: testbuild
	cd build/test && ctest --output-on-failure -j $(JOBS) --timeout 600

bench: deps
	cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKALVERO_TESTS=OFF -DKALVERO_BENCH=ON
	cmake --build build/bench -j $(JOBS)

clean:
	rm -rf build
