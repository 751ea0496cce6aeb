#pragma once
// daskview-shot --text PACK OUTDIR: the pictures of every art file of a
// pack (or a folder), each the full picture of text (text_shot.h) and the
// XGA view's miniature of it, and index.html, a page of the miniatures
// (index_page.h). Which files are art: art_member.h; their file names:
// picture_names.h. Each picture is drawn by a daskview-shot of its own
// (shot_jobs.h), so a member that fails is said on standard error and the
// rest are drawn all the same. Of a folder only its own plain files are
// read: a symbolic link is left out and said, and OUTDIR, when it is
// inside the folder, is left out too. Nothing is written outside OUTDIR:
// no link there is followed (a `thumbs` that is one is refused).

#include "shot/shot_arguments.h"

namespace shot {

// Whether a --text request is for a whole pack: its OUTPUT ends in '/', or
// it does not end in ".png" and INPUT is a folder or a pack on the disk
// (not PACK:MEMBER) that holds something.
bool is_whole_pack_request(const Request& request);

// The exit status: 0 when every art member was drawn, else 1, having said
// on standard error what went wrong, member by member.
int pack_shot(const Request& request);

}  // namespace shot
