#pragma once
// The sixteen colours of the PC's text screen as the VGA shows them, in DAC
// steps of 0 to 63, indexed by text colour number (0 black ... 15 white).

#include <array>

#include "pc/machine.h"

namespace platform {

inline constexpr std::array<DacColour, 16> kTextColours = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

}  // namespace platform
