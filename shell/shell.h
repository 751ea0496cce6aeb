#pragma once
// The shell unit as a whole.

namespace shell {

// Back to the state of a program just started: menu, catalogue and the
// screen saved by the title animation.
void reset();

}  // namespace shell
