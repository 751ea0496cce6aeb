#pragma once
// daskview-shot's input files, opened as the program opens them: through
// the DOS file services, by DOS name or real name.

#include <string>

namespace shot {

bool opens(const char* name, const char* mode);

// Why a file that did not open cannot be read, as Linux says it.
std::string unreadable_reason(const char* name);

// "daskview-shot: cannot read NAME: REASON" on standard error; status 1.
int cannot_read(const char* name);

}  // namespace shot
