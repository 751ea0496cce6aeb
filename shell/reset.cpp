/*
 * Clears the shell's three separate states through their owners' reset functions.
 */
#include "shell/shell.h"

#include "shell/catalogue.h"
#include "shell/intro.h"
#include "shell/menu.h"

namespace shell {

void reset() {
  reset_menu();
  reset_catalogue();
  reset_intro();
}

}  // namespace shell
