#include "platform/machine.h"

namespace platform {
Machine the_machine;

void reset_machine() {
  Machine& m = the_machine;
  m = Machine{};
  for (int i = 0; i < kTextScreenBytes; i += kTextCellBytes) {
    m.text[i] = ' ';
    m.text[i + 1] = kLightGreyOnBlack;
  }
}

}  // namespace platform
