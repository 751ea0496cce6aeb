// One refresh of mode 13h on a terminal without graphics: the 320 x 200
// frame turned into the block mosaic of an 80 x 25 terminal's 4:3 box, as
// bytes ready to write. No terminal is needed.

#include <benchmark/benchmark.h>
#include <chafa.h>

#include <algorithm>

#include "presenters/terminal/mosaic_picture.h"
#include "render/vga_frame.h"

namespace {

using platform::VgaFrame;
using platform::terminal::MosaicColours;

// A frame with something in every cell: bands of 16 colours crossed by
// diagonals, the kind of detail a miniature of an art file has.
VgaFrame busy_frame() {
  VgaFrame frame;
  for (int i = 0; i < 256; ++i)
    frame.palette[i] = platform::to_rgb8(platform::DacColour{static_cast<uint8_t>(i * 7 % 64),
                                                            static_cast<uint8_t>(i * 13 % 64),
                                                            static_cast<uint8_t>(i * 29 % 64)});
  for (int y = 0; y < VgaFrame::kHeight; ++y)
    for (int x = 0; x < VgaFrame::kWidth; ++x)
      frame.indexes[y * VgaFrame::kWidth + x] = static_cast<uint8_t>((x / 20) * 16 + ((x + y) / 3) % 16);
  return frame;
}

void refresh(benchmark::State& state, MosaicColours colours) {
  const VgaFrame frame = busy_frame();
  platform::terminal::MosaicPicture mosaic(colours);
  const auto box = platform::terminal::fit_picture(80, 25, {});
  size_t bytes = 0;
  for (auto _ : state) {
    const std::string out = mosaic.render(frame, box);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_refresh"] = static_cast<double>(bytes);
}

// The refreshes while the XGA view draws: the same frame with one more
// column of cells drawn each time, sent as the changes since the last.
void changing_refresh(benchmark::State& state, MosaicColours colours) {
  VgaFrame frame = busy_frame();
  platform::terminal::MosaicPicture mosaic(colours);
  const auto box = platform::terminal::fit_picture(80, 25, {});
  benchmark::DoNotOptimize(mosaic.render(frame, box, true).data());
  size_t bytes = 0;
  int column = 0;
  for (auto _ : state) {
    column = (column + 4) % VgaFrame::kWidth;
    for (int y = 0; y < VgaFrame::kHeight; ++y)
      for (int x = column; x < column + 4; ++x) frame.indexes[static_cast<size_t>(y * VgaFrame::kWidth + x)] ^= 0x55;
    const std::string out = mosaic.render(frame, box, false);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["bytes_per_refresh"] = static_cast<double>(bytes);
}

// The same whole refresh with libchafa's and GLib's own choice, which the
// mosaic overrides: a thread for every core, and only two of them kept
// waiting between pictures, the others started again for each. The
// mosaic's four kept threads are set back afterwards.
void BM_MosaicRefresh80x25TrueColourEveryCore(benchmark::State& state) {
  const VgaFrame frame = busy_frame();
  platform::terminal::MosaicPicture mosaic(MosaicColours::direct);
  const auto box = platform::terminal::fit_picture(80, 25, {});
  const auto cores = static_cast<int>(g_get_num_processors());
  chafa_set_n_threads(cores);
  g_thread_pool_set_max_unused_threads(2);
  for (auto _ : state) benchmark::DoNotOptimize(mosaic.render(frame, box).data());
  const int kept = std::clamp(cores, 1, 4);
  chafa_set_n_threads(kept);
  g_thread_pool_set_max_unused_threads(kept);
}

void BM_MosaicRefresh80x25TrueColour(benchmark::State& state) { refresh(state, MosaicColours::direct); }
void BM_MosaicChanges80x25TrueColour(benchmark::State& state) { changing_refresh(state, MosaicColours::direct); }
void BM_MosaicRefresh80x25Indexed256(benchmark::State& state) { refresh(state, MosaicColours::indexed256); }

BENCHMARK(BM_MosaicRefresh80x25TrueColour)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_MosaicChanges80x25TrueColour)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_MosaicRefresh80x25Indexed256)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();
BENCHMARK(BM_MosaicRefresh80x25TrueColourEveryCore)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
