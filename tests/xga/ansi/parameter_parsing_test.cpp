// The two routines that read an escape sequence's decimal parameters.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "xga/ansi/ansi.h"

namespace {

TEST(Vgabindigit, OnlyTheTenDigitsOfEveryCodeAreDigits) {
  for (int c = INT16_MIN; c <= INT16_MAX; ++c) {
    const int16_t expected = c >= '0' && c <= '9' ? 1 : 0;
    ASSERT_EQ(ansi::vgabindigit(static_cast<int16_t>(c)), expected) << "code " << c;
  }
}

struct Parse {
  const char* text;
  int16_t value;
  std::size_t digits;  // how far the returned pointer has moved
};

TEST(Vgaascbin, ReadsTheDigitsModulo65536AndStopsAtTheFirstOtherByte) {
  const Parse table[] = {
      {"", 0, 0},
      {";5", 0, 0},       // an empty parameter
      {"m", 0, 0},
      {"7;", 7, 1},
      {"123m", 123, 3},
      {"0009H", 9, 4},    // leading zeros count as digits
      {"32767", 32767, 5},
      {"32768", -32768, 5},
      {"65535;", -1, 5},
      {"65538J", 2, 5},
      {"99999999", -7937, 8},  // 99,999,999 mod 65,536 = 57,599
      {"12\xb3", 12, 2},        // a byte above 127 is no digit
  };
  for (const Parse& p : table) {
    SCOPED_TRACE(p.text);
    const auto* s = reinterpret_cast<const uint8_t*>(p.text);
    int16_t n = 12345;
    const uint8_t* rest = ansi::vgaascbin(s, &n);
    EXPECT_EQ(n, p.value);
    EXPECT_EQ(rest, s + p.digits);
  }
}

// The sum is taken at every digit, so the result is the whole run's value
// modulo 65536 however long the run is.
TEST(Vgaascbin, ALongRunWrapsAtEveryStep) {
  uint8_t run[254];
  std::memset(run, '9', sizeof run - 1);
  run[sizeof run - 1] = 'm';
  int16_t n = 0;
  const uint8_t* rest = ansi::vgaascbin(run, &n);
  // 10^253 - 1 modulo 65536: 10^k is divisible by 2^16 from k = 16 on, so
  // that leaves -1.
  EXPECT_EQ(n, -1);
  EXPECT_EQ(rest, run + sizeof run - 1);
}

}  // namespace
