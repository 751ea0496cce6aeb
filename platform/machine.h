#pragma once
// The emulated PC that the program runs on: the colour text screen, the VGA's
// mode 13h memory window and its colour registers, and the video mode. The
// units change this state through the console, BIOS and VGA services; a
// presenter shows it.

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kTextCols = 80;
inline constexpr int kTextRows = 25;
inline constexpr int kTextCellBytes = 2;  // character byte, then attribute byte
inline constexpr int kTextScreenBytes = kTextCols * kTextRows * kTextCellBytes;  // 4000

inline constexpr int kVgaWidth = 320;
inline constexpr int kVgaHeight = 200;
inline constexpr int kVgaDisplayedBytes = kVgaWidth * kVgaHeight;  // 64,000
inline constexpr int kVgaWindowBytes = 65536;                      // segment A000h
inline constexpr int kDacEntries = 256;

// The attribute that a freshly set text mode fills the screen with.
inline constexpr uint8_t kLightGreyOnBlack = 0x07;

enum class VideoMode : uint8_t { Text80x25 = 0x03, Vga320x200 = 0x13 };

// One DAC colour register: 6 bits each of red, green and blue (0 to 63).
struct DacColor {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const DacColor&) const = default;
};

struct Machine {
  std::array<uint8_t, kTextScreenBytes> text{};
  std::array<uint8_t, kVgaWindowBytes> vga{};
  std::array<DacColor, kDacEntries> dac{};
  VideoMode mode = VideoMode::Text80x25;
  // The hardware cursor, 0-based screen cell.
  int cursor_col0 = 0;
  int cursor_row0 = 0;
  bool cursor_visible = true;
  // How many times a block of colour registers was loaded: each load is a
  // pass over 768 bytes that the VGA made while the picture was drawn.
  uint32_t dac_loads = 0;
  // What bit 7 of a text attribute does: blink the cell (the VGA's default)
  // or, with blinking turned off, brighten its background to colours 8-15.
  bool attribute_blinks = true;
  // Raised on every change, so a presenter can tell an unchanged frame.
  uint32_t generation = 0;
};

// The one machine the program runs on. Inline, because the view's pixel
// writes reach it millions of times a second.
extern Machine the_machine;
inline Machine& machine() { return the_machine; }

// A PC just switched on in text mode: blank light grey screen, cursor shown
// at the top left, VGA memory and registers cleared.
void reset_machine();

// Text screen cell access, 0-based.
inline int text_offset(int col0, int row0) { return (row0 * kTextCols + col0) * kTextCellBytes; }

}  // namespace platform
