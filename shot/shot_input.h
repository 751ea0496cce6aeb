#pragma once
// daskview-shot's input files, opened as the program opens them: through
// the DOS file services, by DOS name or real name.

#include <string_view>

namespace shot {

bool opens(const char* name, const char* mode);

// "daskview-shot: cannot read NAME: REASON" on standard error, the reason
// the last open failed for; status 1.
int cannot_read(const char* name);

// The name whose extension tells the format of what `name` opens: `name`
// itself, but for the address of the second or later of a pack's members
// of one name, PACK:dup.bin;2, whose ";2" is no part of the member's own
// name (host/packs/pack.h).
std::string_view name_for_format(std::string_view name);

}  // namespace shot
