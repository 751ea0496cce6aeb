#pragma once
// The title animation: HEADER slides down over whatever the screen showed
// when the program started, bounces twice and settles on the whole screen.

namespace shell {

// Saves the screen found at start into DOS_SCREEN, then runs the animation.
// Returns with HEADER on every cell; the cursor, the text colours and the
// text window are as they were, and typed-ahead keys stay queued.
void intro();

// Back to program start: DOS_SCREEN all zero.
void reset_intro();

}  // namespace shell
