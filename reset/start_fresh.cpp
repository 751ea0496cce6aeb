#include "reset/start_fresh.h"

#include "xga/ansi/ansi.h"
#include "pc/reset.h"
#include "pc/run_program.h"
#include "sb/pack_list.h"
#include "sb/viewer.h"
#include "shell/shell.h"
#include "xga/vga/colour_tables.h"

namespace app {

void start_fresh() {
  // The units first: SB's viewer closes the stream it holds through the
  // file services, which then forget every stream.
  shell::reset();
  sb::reset_viewer();  // its interpreter with it
  sb::reset_pack_list();
  vga::reset_colour_store();  // the shades' record of blends with it
  ansi::reset();
  platform::reset();
}

}  // namespace app
