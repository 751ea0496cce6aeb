#pragma once
// SB on an art pack: the list of its members on SB's screen, the pack's
// FILE_ID.DIZ above it, each member with its size and the title, author
// and group of its SAUCE record. Enter views a member as SB views a file
// (the viewer's own keys, its SAUCE box, SHOW at the speed asked for) and
// brings the list back as it was; a pack among the members gets a list of
// its own, one pack deep, as the file services name members no deeper.
//
// Keys: Up/Down, PgUp/PgDn, Home/End move; letters find the next member
// whose name or title holds them (Backspace takes one back, a move key
// ends the search); F2 sorts by name, title, author or the pack's order in
// turn; Esc leaves the list (an inner pack's back to the outer one).

#include "sb/arguments.h"
#include "sb/pack_entries.h"  // names_a_pack: whether a file gets the list

namespace sb {

// The program on a pack: the list of request.file until Esc, each member
// viewed with request's mode and speed.
void view_pack(const Arguments& request);

// Back to a program just started: no pack, no list.
void reset_pack_list();

}  // namespace sb
