#pragma once
// The keyboard, as the program reads it in its two ways.

#include <cstdint>

#include "platform/key.h"

namespace platform::keyboard {

// Forgets queued keys and any half-read extended key.
void reset();

// The menu's read: waits for a key, no echo, Ctrl+C is just code 3. A key
// that gives a character yields its code 1-255; an extended key yields 0,
// and its scan code on the next call.
uint8_t read_menu_key();

// The view's reads: whether a key is waiting, leaving it queued; and the
// next key, waiting for it and taking it off the queue.
//
// The view asks before every byte it draws, millions of times a second, so
// the test looks at the terminal only once a frame (and at once after a key
// has been taken, so that type-ahead is seen); between looks it answers
// from the queue. A look also brings the screen up to date.
bool key_waiting();
Key take_key();

}  // namespace platform::keyboard
