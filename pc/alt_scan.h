#pragma once
// Alt held with a key that types a character: the enhanced keyboard BIOS
// gives no character then, only a scan code of the key. Shared by every way
// keys come in (a terminal's Meta prefix, a window's key events), so Alt
// means the same whatever shows the program.

#include <array>
#include <cstdint>

namespace platform {

namespace detail {

// The scan code the enhanced keyboard BIOS reports for Alt held with the
// key that types a character on a US keyboard; Shift does not change it,
// so Alt+x and Alt+X are the same. 0 where the BIOS reports nothing.
inline constexpr std::array<uint8_t, 128> kAltScans = [] {
  std::array<uint8_t, 128> scans{};
  auto row = [&scans](const char* chars, int first_scan) {
    for (int i = 0; chars[i] != '\0'; ++i)
      scans[static_cast<uint8_t>(chars[i])] = static_cast<uint8_t>(first_scan + i);
  };
  row("qwertyuiop", 16);
  row("QWERTYUIOP", 16);
  row("asdfghjkl", 30);
  row("ASDFGHJKL", 30);
  row("zxcvbnm", 44);
  row("ZXCVBNM", 44);
  // The BIOS reports Alt with the digit row, - and = as 120 to 131, not as
  // those keys' own scan codes 2 to 13.
  row("1234567890-=", 120);
  row("!@#$%^&*()_+", 120);
  row("[{", 26);
  row("]}", 27);
  row(";:", 39);
  row("'\"", 40);
  row("`~", 41);
  row("\\|", 43);
  row(",<", 51);
  row(".>", 52);
  row("/?", 53);
  scans[8] = 14;  // Alt+Backspace, whichever byte the terminal sends for it
  scans[127] = 14;
  scans[9] = 165;  // Alt+Tab
  scans[13] = 28;  // Alt+Enter
  return scans;
}();

}  // namespace detail

// The scan code of Alt with the key that types the ASCII byte `ascii`, or 0
// where the BIOS reports nothing for it.
constexpr uint8_t alt_scan(uint8_t ascii) { return ascii < detail::kAltScans.size() ? detail::kAltScans[ascii] : 0; }

}  // namespace platform
