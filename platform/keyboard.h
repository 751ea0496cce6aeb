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
bool key_waiting();
Key take_key();

}  // namespace platform::keyboard
