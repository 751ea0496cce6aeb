#pragma once
// The platform's one reset.

namespace platform {

// Back to a PC just switched on and a DOS just started: the machine, the
// console, the keyboard, the file services, the speaker and the process's
// streams. The units' own state is theirs to reset (app::start_fresh).
void reset();

}  // namespace platform
