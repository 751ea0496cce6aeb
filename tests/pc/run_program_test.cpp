/*
 * Checks what run_program hands back and leaves behind: a status, which is 0 when the body simply
 * returns and otherwise the code given to exit_program, the installed presenter, and the text
 * written to the standard streams.
 */
#include "pc/run_program.h"

#include <gtest/gtest.h>

#include "reset/start_fresh.h"
#include "presenters/headless/headless_presenter.h"
#include "pc/program.h"

namespace {

// The presenter a run is given is gone once run_program returns: the
// services must be back on what was installed before, never on it.
TEST(RunProgram, PutsBackThePresenterInstalledBeforeIt) {
  ASSERT_FALSE(platform::presenter_installed());
  {
    platform::HeadlessPresenter run_on;
    const int status = platform::run_program(run_on, app::start_fresh, [&run_on] {
      // The body returns no value, so a mismatch is carried out as status 3.
      if (&platform::presenter() != &run_on) platform::exit_program(3);
    });
    EXPECT_EQ(status, 0) << "3: the run's presenter was not installed during the run";
  }
  EXPECT_FALSE(platform::presenter_installed()) << "none before, so none after";

  platform::HeadlessPresenter outer;
  // Declared after outer, so it is destroyed before the presenter it refers to.
  const platform::InstalledPresenter installed(outer);
  {
    platform::HeadlessPresenter run_on;
    EXPECT_EQ(platform::run_program(run_on, app::start_fresh, [] { platform::exit_program(7); }), 7)
        << "an exit from inside the run uninstalls it too";
  }
  // Both presenters are of one type; only the address tells them apart.
  EXPECT_EQ(&platform::presenter(), &outer);
}

TEST(RunProgram, EachRunStartsWithEmptyStreams) {
  platform::HeadlessPresenter presenter;
  platform::run_program(presenter, app::start_fresh, [] {
    platform::write_standard_output("first");
    platform::write_standard_error("trouble");
  });
  EXPECT_EQ(platform::standard_output(), "first") << "kept for the caller after the run";
  // Writes nothing to standard error, so a leftover "trouble" would show below.
  platform::run_program(presenter, app::start_fresh, [] { platform::write_standard_output("second"); });
  EXPECT_EQ(platform::standard_output(), "second");
  EXPECT_EQ(platform::standard_error(), "");
}

}  // namespace
