/*
 * Keeps one status line on standard error up to date while packs are drawn, then replaces it with
 * a line of totals. The caller gives the number of packs, then each pack's members, and reports
 * members and packs as they end; these calls move the counters that draw() turns into text. Other
 * messages go through say(), so that they don't run into the status line. Off a terminal the
 * counters still move and say() still writes, but no status or totals appear.
 */
#include "shot/progress.h"

#include <unistd.h>

#include <cstdio>

namespace shot {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

// Rounds before splitting, so the seconds after "min" stay below 60: 119.7 becomes 120, "2 min 0
// s".
std::string seconds_text(double seconds) {
  if (seconds < 60) return std::to_string(static_cast<int>(seconds + 0.5)) + " s";
  const int whole = static_cast<int>(seconds + 0.5);
  return std::to_string(whole / 60) + " min " + std::to_string(whole % 60) + " s";
}

}  // namespace

Progress::Progress() : Progress(::isatty(STDERR_FILENO) == 1) {}

// drawn_at_ starts one interval back so that the first draw isn't held off. It is computed from
// began_, which must therefore be declared before it in the class.
Progress::Progress(bool on) : on_(on), began_(Clock::now()), drawn_at_(began_ - kRedrawEvery) {}

Progress::~Progress() { clear(); }

void Progress::start_packs(std::size_t packs) { packs_ = packs; }

void Progress::start_pack(std::size_t members) {
  members_ = members;
  members_done_ = 0;
  draw(true);
}

void Progress::member_done(bool drawn) {
  ++members_done_;
  ++all_members_done_;
  if (drawn) ++pictures_;
  draw(false);
}

// The next pack's start draws the line again; the last pack's leaves it
// for the totals.
void Progress::pack_done() { ++packs_done_; }

void Progress::pack_skipped() {
  ++packs_done_;
  ++packs_skipped_;
  draw(true);
}

// Stops at 1, which also keeps an unset count of 0 from wrapping round.
void Progress::pack_not_there() {
  if (packs_ > 1) --packs_;
}

// The text should end in a newline, or the redraw wipes its last line.
void Progress::say(std::string_view text) {
  clear();
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  draw(true);
}

void Progress::clear() {
  if (!shown_) return;
  std::fputs("\r\x1b[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

void Progress::draw(bool now) {
  if (!on_ || finished_) return;
  const Clock::time_point at = Clock::now();
  if (!now && at - drawn_at_ < kRedrawEvery) return;
  drawn_at_ = at;
  const double seconds = std::chrono::duration<double>(at - began_).count();
  const double rate = seconds > 0 ? static_cast<double>(all_members_done_) / seconds : 0;
  std::string line = "daskview-shot: ";
  if (packs_ > 1) line += "pack " + std::to_string(std::min(packs_done_ + 1, packs_)) + " of " + std::to_string(packs_) + ", ";
  line += std::to_string(members_done_) + " of " + std::to_string(members_) + " members, " +
          std::to_string(static_cast<long>(rate + 0.5)) + " pictures a second";
  if (rate > 0) {
    // The packs still to come are taken to be as large as those drawn.
    const double left_here = static_cast<double>(members_ - std::min(members_done_, members_));
    // With 5 packs, 1 done, 300 members done in all, 50 left here and 100 a second: 3 packs after
    // this one at 300 / 2 = 150 each, so (50 + 450) / 100 = 5 s.
    const std::size_t packs_after = packs_ > packs_done_ + 1 ? packs_ - packs_done_ - 1 : 0;
    const double per_pack = static_cast<double>(all_members_done_) / static_cast<double>(packs_done_ + 1);
    line += ", " + seconds_text((left_here + static_cast<double>(packs_after) * per_pack) / rate) + " left";
  }
  std::fprintf(stderr, "\r\x1b[K%s", line.c_str());
  std::fflush(stderr);
  shown_ = true;
}

// Once finished_ is set, draw() does nothing, so a later say() can't bring the status line back.
void Progress::finish() {
  if (!on_ || finished_) return;
  clear();
  finished_ = true;
  const double seconds = std::chrono::duration<double>(Clock::now() - began_).count();
  std::string line = "daskview-shot: done: ";
  if (packs_ > 1 || packs_skipped_ > 0)
    line += std::to_string(packs_done_) + " packs (" + std::to_string(packs_skipped_) + " unchanged, skipped), ";
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.1f", seconds);
  line += std::to_string(all_members_done_) + " members, " + std::to_string(pictures_) + " pictures in " + rate +
          " s (" + std::to_string(static_cast<long>(seconds > 0 ? static_cast<double>(pictures_) / seconds + 0.5 : 0)) +
          " a second)\n";
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

Progress& progress() {
  static Progress the_progress;
  return the_progress;
}

}  // namespace shot
