#pragma once
// The one way to start fresh: every unit of Dask View and SB, and the
// machine they run on, back to a program just started.

namespace app {

// What run_program calls before the program's entry, and what every test
// fixture calls before its case. It lives here, above the units, because
// only a program's entry may know all of them: the platform below never
// calls a unit, so run_program is handed this function instead.
void start_fresh();

}  // namespace app
