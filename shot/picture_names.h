#pragma once
// The file names of a pack's pictures: one for each member, made from its
// path in the pack, that is safe to create in the output folder whatever
// the pack holds ("../../evil.ans", "/etc/x", escape sequences, CR LF)
// and distinct from every other even on a disk that ignores case (two
// members named dup.ans, one DUP.ANS).

#include <string>
#include <vector>

namespace shot {

// For each of `member_names` (UTF-8 paths), in order, a name ending in
// ".png": ASCII letters, digits, '-', '_' and '.' kept, every other
// character (the folder's '/', spaces, controls, every non-ASCII letter)
// an '_', a leading '.' an '_' too (no "..", no hidden file), at most 200
// bytes before ".png". A name that another has taken already, in any case,
// gets "~2", "~3"... before its ".png".
std::vector<std::string> picture_names(const std::vector<std::string>& member_names);

}  // namespace shot
