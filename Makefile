# The two commands of the README:
#   make run    build the game and its test disc, then play it
#   make test   build everything with the sanitizers and run all tests
# and the fuzz targets (fuzz/README.md):
#   make fuzz         fuzz every target FUZZ_SECONDS (FUZZ_TARGETS="a b" for some)
#   make fuzz-check   replay every target's seeds and regression inputs (CI)
BUILD   ?= build
JOBS    ?= $(shell nproc)
CMAKE    = CC=clang CXX=clang++ cmake -G Ninja -Wno-dev
FUZZ_SECONDS ?= 600
FUZZ_CHECK_SECONDS ?= 5
FUZZ_JOBS ?= 3
FUZZ_TARGETS ?=
LEVEL   ?=

# One compiler for everything: clang builds the game (make run), the
# benchmarks, the test programs and the fuzz targets, so that a fault that
# depends on the compiler shows in the tests of the game that players run.
# One test tree, $(BUILD)/ci, compiled once with ASan, UBSan and libFuzzer's
# coverage, serves `make test`, `make fuzz-check` and `make fuzz`: the test
# programs and the fuzz targets link the same objects. .ci/run runs exactly
# these targets.
TEST_TREE := $(BUILD)/ci
FUZZ_TREE := $(BUILD)/ci

.PHONY: all setup test test-configure test-build run release bench clean fuzz fuzz-check fuzz-build

all: release

setup:
	@./setup.sh

$(BUILD)/release/build.ninja: | setup
	$(CMAKE) -S . -B $(BUILD)/release -DCMAKE_BUILD_TYPE=Release -DBRISKO_TESTS=OFF -DBRISKO_BENCH=ON

# Line tables only: the sanitizers' reports keep their files and lines, and the
# tree compiles about a sixth faster than with full debug information.
# Warnings are errors here (every target of the tree: the game, the tools, the
# test programs, the fuzz targets), so that the build stays free of them.
$(BUILD)/ci/build.ninja: | setup
	$(CMAKE) -S . -B $(BUILD)/ci -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
	  -DBRISKO_FUZZ=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON

test-configure: setup $(TEST_TREE)/build.ninja

test-build: test-configure
	cmake --build $(TEST_TREE) -j $(JOBS)

test: test-build
	cd $(TEST_TREE) && ctest -j $(JOBS) --output-on-failure --timeout 600

release: setup $(BUILD)/release/build.ninja
	cmake --build $(BUILD)/release -j $(JOBS)

# The test disc: its text sources, with the built assets added beside them
# (the sound tool's samples and songs, the level objects, the camera shake track,
# the particle effects, the glTF levels and models, the hero bays level, the network arena and the
# lobby's pictures, the font archives that "-f" reads, the menus' pictures), then the game starts at the front end
# (level 1 of levels.ini, after the boot screens); LEVEL=testlevel passes the level word and plays the test level
# with one hero per player (LEVEL=bays plays the bays).
# Headless unless ARGS=--window; FRAMES=N ends the game after N frames;
# ARGS=-np=2 splits the screen between two players.
# The saves go to $(BUILD)/nand, made empty on the first run and kept between
# runs (the disc is built afresh every time); the game fills it on its first boot.
run: release
	@rm -rf $(BUILD)/disc && cp -r disc $(BUILD)/disc
	@mkdir -p $(BUILD)/nand
	$(BUILD)/release/sounddisc $(BUILD)/disc
	$(BUILD)/release/objectdisc $(BUILD)/disc
	$(BUILD)/release/assetdisc $(BUILD)/disc
	$(BUILD)/release/cameradisc $(BUILD)/disc
	$(BUILD)/release/motiondisc $(BUILD)/disc
	$(BUILD)/release/particledisc $(BUILD)/disc
	$(BUILD)/release/bannerdisc $(BUILD)/disc
	$(BUILD)/release/leveldisc $(BUILD)/disc
	$(BUILD)/release/sightdisc $(BUILD)/disc
	$(BUILD)/release/arenadisc $(BUILD)/disc
	$(BUILD)/release/fontdisc $(BUILD)/disc
	$(BUILD)/release/menudisc $(BUILD)/disc
	$(BUILD)/release/moviedisc $(BUILD)/disc
	cp $(BUILD)/release/generated/shapenet/nn.bin $(BUILD)/disc/media/misc/nn.bin
	$(BUILD)/release/navidisc $(BUILD)/disc
	$(BUILD)/release/flowdisc $(BUILD)/disc
	$(BUILD)/release/scoredisc $(BUILD)/disc
	$(BUILD)/release/pointerdisc $(BUILD)/disc
	$(BUILD)/release/brisko --disc=$(BUILD)/disc --nand=$(BUILD)/nand $(LEVEL) $(if $(FRAMES),--frames=$(FRAMES)) $(ARGS)

bench:
	@./setup.sh bench
	@$(MAKE) --no-print-directory release
	@for b in $(BUILD)/release/bench_*; do echo "== $$b"; $$b $(BENCH_ARGS); done

fuzz-build: setup $(FUZZ_TREE)/build.ninja
	cmake --build $(FUZZ_TREE) -j $(JOBS) --target fuzz_all

fuzz: fuzz-build
	fuzz/run.sh fuzz $(FUZZ_TREE) $(FUZZ_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

fuzz-check: fuzz-build
	fuzz/run.sh check $(FUZZ_TREE) $(FUZZ_CHECK_SECONDS) $(FUZZ_JOBS) $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD)
