// The window and the speaker's sound card are modules the programs load
// when they are wanted: the shared libraries each program run loads, as the
// dynamic loader lists them (LD_DEBUG=files), show SDL only for a window or
// for music, and a program whose modules are missing says so for --window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/program_in_tmux.h"

namespace {

namespace fs = std::filesystem;
using dask_test::kBin;
using dask_test::kPath;
using dask_test::shell_output;
using dask_test::shell_quote;
using dask_test::TmuxSession;

// The loader's report goes to files named `prefix`.PID, one a process.
std::string loader_report(const std::string& prefix) {
  return "LD_DEBUG=files LD_DEBUG_OUTPUT=" + shell_quote(prefix) + " ";
}

// Every report of `prefix`, read and removed.
std::string take_reports(const fs::path& folder, const std::string& prefix) {
  std::string text;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (!entry.path().filename().string().starts_with(prefix + ".")) continue;
    std::ifstream in(entry.path());
    std::ostringstream read;
    read << in.rdbuf();
    text += read.str();
    fs::remove(entry.path());
  }
  return text;
}

bool loads(const std::string& report, const std::string& library) { return report.find(library) != std::string::npos; }

class PresenterModules : public dask_test::ProgramInTmux {};

TEST_F(PresenterModules, TheProgramsOnTheTerminalLoadNoSdl) {
  const std::string prefix = (folder_.path() / "loads").string();
  for (const char* command : {"SB --version", "SB --help", "daskview --version", "daskview --help"}) {
    shell_output(loader_report(prefix) + kBin + "/" + command + " >/dev/null 2>&1");
    const std::string report = take_reports(folder_.path(), "loads");
    // The terminal's own library is there: the report is the program's.
    EXPECT_TRUE(loads(report, "libncursesw")) << command << ":\n" << report;
    EXPECT_FALSE(loads(report, "libSDL2")) << command;
    EXPECT_FALSE(loads(report, "dask_window")) << command;
    EXPECT_FALSE(loads(report, "dask_speaker")) << command;
  }
}

// SB on the terminal loads the sound card, and SDL with it, for a file that
// plays music, and for no other.
TEST_F(PresenterModules, SbLoadsTheSoundCardForMusicAlone) {
  folder_.write("PLAIN.ANS", "PLAIN\r\n");
  folder_.write("TUNE.ANS", "TUNE\x1b[MF T240 L16 A\x0e" "END\r\n");
  const struct {
    const char* file;
    bool music;
  } cases[] = {{"PLAIN.ANS", false}, {"TUNE.ANS", true}};
  for (const auto& c : cases) {
    const std::string heard = (folder_.path() / "heard.raw").string();
    {
      TmuxSession session = start_pane(dask_test::recorded(loader_report((folder_.path() / "loads").string()) +
                                                           "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + shell_quote(heard) +
                                                           " PATH=" + shell_quote(kPath) + " SB " + c.file + " SHOW 99"));
      ASSERT_TRUE(session.wait_for(std::string(" ") + c.file + "   rows 1-1 of 1")) << c.file;
      session.send_keys("Escape");
      ASSERT_TRUE(session.wait_for("after status")) << c.file;
    }
    EXPECT_EQ(pane_record().status, "status=0\n") << c.file;
    const std::string report = take_reports(folder_.path(), "loads");
    EXPECT_TRUE(loads(report, "libncursesw")) << c.file << ":\n" << report;
    EXPECT_EQ(loads(report, "dask_speaker.so"), c.music) << c.file;
    EXPECT_EQ(loads(report, "libSDL2"), c.music) << c.file;
    EXPECT_FALSE(loads(report, "dask_window")) << c.file;
    EXPECT_EQ(fs::exists(heard), c.music) << c.file;
    fs::remove(heard);
  }
}

// A program copied away from its modules runs on the terminal as before,
// and --window tells why it cannot start, before the program does.
TEST_F(PresenterModules, WindowWithoutItsModuleSaysSo) {
  folder_.write("PLAIN.ANS", "PLAIN\r\n");
  fs::create_directory(folder_.path() / "bin");
  for (const char* program : {"SB", "daskview"})
    fs::copy_file(kBin + "/" + program, folder_.path() / "bin" / program);
  const struct {
    const char* command;
    const char* message;
  } cases[] = {
      {"SB --window PLAIN.ANS", "SB: --window cannot start: "},
      {"daskview --window", "daskview: --window cannot start: "},
  };
  for (const auto& c : cases) {
    const std::string out = shell_output("cd " + shell_quote(folder_.path().string()) + " && bin/" + c.command +
                                         " 2>&1 </dev/null; echo \"status $?\"");
    EXPECT_TRUE(out.starts_with(c.message)) << out;
    EXPECT_NE(out.find("dask_window.so"), std::string::npos) << out;
    EXPECT_TRUE(out.ends_with("\nstatus 2\n")) << out;
  }
  EXPECT_EQ(shell_output(folder_.path().string() + "/bin/SB --version 2>&1 >/dev/null; echo $?"), "0\n");
}

}  // namespace
