# The two commands of the README. Each one sets up what is missing first.
BUILD      ?= build
SAN_BUILD  ?= build-san
JOBS       ?= $(shell nproc)
WERROR     ?= OFF
RUN_DIR    ?= $(BUILD)/run

.PHONY: all run test test-sanitize fuzz bench soak setup setup-programs configure configure-programs build clean

all: build

# The packages come in two sets (scripts/setup.sh): what building and
# running need, which make run asks for, and what the tests, benchmarks and
# fuzz targets add. Once a set is in, a copy of the script that installed
# it marks it: the query to dpkg (a fifth of a second) runs again only when
# the script, and so its lists, has changed.
setup-programs:
	@if ! cmp -s scripts/setup.sh $(BUILD)/.setup-tests 2>/dev/null && ! cmp -s scripts/setup.sh $(BUILD)/.setup-programs 2>/dev/null; then \
	  scripts/setup.sh && mkdir -p $(BUILD) && cp scripts/setup.sh $(BUILD)/.setup-programs; fi

setup:
	@if ! cmp -s scripts/setup.sh $(BUILD)/.setup-tests 2>/dev/null; then \
	  scripts/setup.sh --tests && mkdir -p $(BUILD) && cp scripts/setup.sh $(BUILD)/.setup-tests; fi

CMAKE_CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDASK_WERROR=$(WERROR)

# The programs alone: a build folder configured in any way is left to ninja;
# a new one is configured without the tests, whose packages make run does
# not install.
configure-programs: setup-programs
	@if [ ! -f $(BUILD)/build.ninja ]; then $(CMAKE_CONFIGURE) >/dev/null; fi

# A build folder already configured as asked (the tests and the benchmarks
# on, which a plain cmake build leaves out) is left to ninja, which runs
# cmake again by itself when a CMakeLists.txt has changed.
configure: setup
	@if [ ! -f $(BUILD)/build.ninja ] || ! grep -qx 'DASK_WERROR:BOOL=$(WERROR)' $(BUILD)/CMakeCache.txt \
	    || ! grep -qx 'DASK_TESTS:BOOL=ON' $(BUILD)/CMakeCache.txt || ! grep -qx 'DASK_BENCH:BOOL=ON' $(BUILD)/CMakeCache.txt; then \
	  $(CMAKE_CONFIGURE) -DDASK_TESTS=ON -DDASK_BENCH=ON >/dev/null; fi

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The browser runs on a fresh copy of the sample art, so the colour files it
# writes land in the build tree and never in the repository. Only the two
# programs it runs are built, without ninja's progress lines; its "no work to
# do" would stand above the browser's sign-off once the terminal is back.
run: configure-programs
	@out=$$(cmake --build $(BUILD) -j $(JOBS) --target daskview SB -- --quiet 2>&1) || { printf '%s\n' "$$out" >&2; exit 1; }; \
	  printf '%s\n' "$$out" | grep -v -e '^ninja: no work to do\.$$' -e '^$$' || true
	@rm -rf $(RUN_DIR) && mkdir -p $(RUN_DIR) && cp -R examples/. $(RUN_DIR)/
	@cd $(RUN_DIR) && PATH="$(CURDIR)/$(BUILD)/bin:$$PATH" "$(CURDIR)/$(BUILD)/bin/daskview"

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: setup
	@cmake -S . -B $(SAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDASK_SANITIZE=ON -DDASK_WERROR=$(WERROR) -DDASK_TESTS=ON >/dev/null
	@cmake --build $(SAN_BUILD) -j $(JOBS)
	@cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The figures of docs/PERFORMANCE.md, measured here: the benchmarks'
# throughput, what their art is made of, the XGA view's and SB's layout's
# instructions, SB's first screen, the real programs on a pseudo terminal,
# the XGA view's mosaic in tmux, then daskview-shot --text against ansilove
# (also on two processors) and its deflate against zlib's, what a process
# costs before any work, the miniature beside a big folder, a pack's gallery
# against unzip and ansilove, make run, and the programs' start-up.
bench: configure
	@cmake --build $(BUILD) -j $(JOBS) --target xga_view_bench ansi_bench sb_bench scan_bench formats_bench stream_formats_bench terminal_figures text_shot_bench pack_bench mosaic_bench deflate_bench bench_art daskview-shot SB daskview
	@scripts/fetch_art_corpus.sh $(BUILD)/art-corpus && scripts/make_test_packs.py $(BUILD)/test-packs $(BUILD)/art-corpus
	@$(BUILD)/bin/xga_view_bench
	@bench/art_shape.py $(BUILD)/bin $(BUILD)/art-corpus
	@bench/view_instructions.sh $(BUILD)/bin
	@$(BUILD)/bin/ansi_bench
	@$(BUILD)/bin/sb_bench
	@$(BUILD)/bin/scan_bench
	@$(BUILD)/bin/pack_bench
	@bench/sb_first_screen.sh $(BUILD)/bin $(BUILD)/art-corpus
	@bench/layout_instructions.sh $(BUILD)/bin $(BUILD)/art-corpus
	@$(BUILD)/bin/formats_bench
	@$(BUILD)/bin/stream_formats_bench
	@$(BUILD)/bin/terminal_figures $(BUILD)/bin
	@$(BUILD)/bin/mosaic_bench
	@bench/mosaic_view_figures.sh $(BUILD)/bin $(BUILD)/art-corpus
	@$(BUILD)/bin/text_shot_bench
	@$(BUILD)/bin/deflate_bench
	@bench/text_shot_two_cores.sh $(BUILD)/bin
	@bench/text_page_figures.sh $(BUILD)/bin
	@bench/start_up_instructions.sh $(BUILD)/bin
	@bench/big_folder_shot.py $(BUILD)/bin $(BUILD)/art-corpus
	@bench/gallery_figures.py $(BUILD)
	@bench/make_run_figures.py $(BUILD)
	@bench/start_up_figures.py $(BUILD)/bin

# Every fuzz target for a bounded time (FUZZ_SECONDS each, 60 by default,
# or FUZZ_TOTAL_SECONDS shared out among them).
fuzz: setup
	@WERROR=$(WERROR) scripts/fuzz.sh

# The attacks on the whole program, at length: hostile folders and files,
# storms of signals, inputs larger than art (SOAK_ROUNDS rounds of the
# random cases, 20 by default), the colour files under SIGKILL at random
# moments of the save (SOAK_COLOUR_ROUNDS rounds, 300 by default), two
# browsers leaving together, 50 rounds, galleries of folders whose links
# lead out, and the browser and a gallery while flock -x holds the folder.
soak: build
	@scripts/soak_attacks.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SAN_BUILD) build-fuzz
