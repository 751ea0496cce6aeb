// The mosaic shares each picture out among a few of libchafa's threads; what
// it sends must not depend on how many. The XGA view draws real art of the
// corpus headless, and every frame it presents goes to the mosaic as a
// terminal of 80 x 25 gets it (the first whole, then the changes), once with
// the threads the mosaic chose and once with libchafa on a single thread, in
// every colour mode.

#include <chafa.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "pc/presenter.h"
#include "render/vga_frame.h"
#include "presenters/headless/unattended_presenter.h"
#include "presenters/terminal/mosaic_picture.h"
#include "presenters/terminal/picture_layout.h"
#include "reset/start_fresh.h"
#include "tests/support/temp_folder.h"
#include "xga/vga/colour_tables.h"
#include "xga/vga/show_vga.h"

namespace {

namespace fs = std::filesystem;
using platform::VgaFrame;
using platform::terminal::MosaicColours;
using platform::terminal::MosaicPicture;

// The pictures the view presents while it draws: it presents at every look
// at the keyboard here, which comes once a chunk of its text (64 KB), and
// every picture that differs from the one before is kept, some 30 in all.
class FrameRecorder : public platform::UnattendedPresenter {
 public:
  std::chrono::milliseconds frame_interval() const override { return std::chrono::milliseconds(0); }
  void present(const platform::Machine& machine) override {
    platform::vga_frame(machine, now_);
    if (now_ == last_) return;
    last_ = now_;
    frames.push_back(now_);
  }
  std::vector<VgaFrame> frames;

 private:
  VgaFrame now_, last_;
};

// The corpus's .ans files up to their end marks, joined to about 2 MB.
std::string corpus_art() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(DASK_ART_CORPUS))
    if (entry.path().extension() == ".ans") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::string art;
  while (!files.empty() && art.size() < (2u << 20)) {
    for (const fs::path& file : files) {
      std::ifstream in(file, std::ios::binary);
      std::string text((std::istreambuf_iterator<char>(in)), {});
      art += text.substr(0, text.find('\x1a'));
    }
  }
  return art;
}

std::vector<VgaFrame> frames_of_the_drawing() {
  const std::string art = corpus_art();
  if (art.empty()) return {};
  dask_test::TempFolder folder;
  folder.write("ART.ANS", art);
  FrameRecorder recorder;
  const platform::InstalledPresenter installed(recorder);
  app::start_fresh();
  vga::mark_partition_unblended();
  vga::show_vga("ART.ANS");
  return recorder.frames;
}

// What the mosaic sends for each frame in turn.
std::vector<std::string> sent(MosaicPicture& mosaic, const std::vector<VgaFrame>& frames) {
  const auto box = platform::terminal::fit_picture(80, 25, {});
  std::vector<std::string> out;
  for (size_t i = 0; i < frames.size(); ++i) out.push_back(mosaic.render(frames[i], box, i == 0));
  return out;
}

TEST(RealArtMosaic, SendsTheSameWhateverTheNumberOfThreads) {
  const std::vector<VgaFrame> frames = frames_of_the_drawing();
  ASSERT_GE(frames.size(), 20u) << "no drawing of the art in " << DASK_ART_CORPUS;
  for (const MosaicColours colours : {MosaicColours::direct, MosaicColours::indexed256, MosaicColours::indexed16,
                                    MosaicColours::indexed8, MosaicColours::none}) {
    SCOPED_TRACE(static_cast<int>(colours));
    MosaicPicture shared_out(colours);
    const int threads = chafa_get_n_actual_threads();
    if (std::min(4u, g_get_num_processors()) > 1) {
      EXPECT_GT(threads, 1) << "the picture is not shared out";
    }
    const std::vector<std::string> by_threads = sent(shared_out, frames);

    chafa_set_n_threads(1);
    MosaicPicture single(colours);
    const std::vector<std::string> by_one = sent(single, frames);
    chafa_set_n_threads(threads);

    size_t changed = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      ASSERT_EQ(by_threads[i], by_one[i]) << "frame " << i;
      if (i > 0 && !by_one[i].empty()) ++changed;
    }
    EXPECT_GT(changed, frames.size() / 2) << "the frames hardly change the mosaic";
  }
}

}  // namespace
