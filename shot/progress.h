#pragma once
// The gallery's progress on standard error, when it is a terminal: one
// line, rewritten in place at most ten times a second ("pack 2 of 5,
// 120 of 200 members, 85 pictures a second, 3 s left"), put aside for
// every message and drawn again after it, and at the end a line of the
// totals. When standard error is not a terminal (a file, a pipe, a log of
// GNU parallel) it says nothing of the progress, and messages go out as
// they come.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace shot {

class Progress {
 public:
  Progress();  // on when standard error is a terminal
  explicit Progress(bool on);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void start_packs(std::size_t packs);
  void start_pack(std::size_t members);  // its members to draw
  void member_done(bool drawn);
  void pack_done();
  void pack_skipped();
  void pack_not_there();  // one of the packs counted had nothing to draw
  // Writes `text` (whole lines) to standard error, the line put aside.
  void say(std::string_view text);
  // The totals, on a line of their own; nothing more after it.
  void finish();

 private:
  void draw(bool now);
  void clear();
  bool on_;
  bool shown_ = false;
  bool finished_ = false;
  std::size_t packs_ = 1, packs_done_ = 0, packs_skipped_ = 0;
  std::size_t members_ = 0, members_done_ = 0, pictures_ = 0, all_members_done_ = 0;
  std::chrono::steady_clock::time_point began_, drawn_at_;
};

// The progress of this run (the one the gallery draws with).
Progress& progress();

}  // namespace shot
