// Dask View on the terminal it is started in.

#include "platform/terminal/run_on_terminal.h"
#include "shell/menu.h"

int main() { return platform::run_on_terminal(shell::main); }
