#pragma once
// daskview-shot's input files, opened as the program opens them: through
// the DOS file services, by DOS name or real name.

namespace shot {

bool opens(const char* name, const char* mode);

// "daskview-shot: cannot read NAME: REASON" on standard error, the reason
// the last open failed for; status 1.
int cannot_read(const char* name);

}  // namespace shot
