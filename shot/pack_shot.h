#pragma once
// daskview-shot --text PACK OUTDIR: the gallery of a pack (or a folder),
// a site of plain pages (index_page.h): for every art file its full
// picture of text (text_shot.h), its thumbnail made from that picture as
// it is drawn, its page and a copy of its bytes (files/), and index.html.
// Which files are art: art_member.h; their file names: picture_names.h.
// The colour files DASK.PAL and DASK.CP are never part of it. A few
// worker processes (shot_jobs.h) each list the pack once and draw their
// share of its members, so a member that fails is said on standard error
// and the rest are drawn all the same. Of a folder only its own plain
// files are read: a symbolic link is left out and said, and OUTDIR, when
// it is inside the folder, is left out too. Nothing is written outside
// OUTDIR: no link there is followed (a `thumbs` or `files` that is one is
// refused).
//
// Again into the same OUTDIR, a run removes the files of the last run's
// gallery that it did not write again, and no other: the gallery knows
// its own files by the list it keeps in OUTDIR/.daskview-shot. A pack
// whose gallery was drawn whole after the pack last changed, with the same
// options, is skipped and said to be, unless --redo is given.
//
// A FOLDER that holds packs among its own files is an archive: each pack
// gets a gallery in a folder of its own, OUTDIR/PACK/ (the folder named
// from the pack's name as the pictures are), the files in no pack one in
// OUTDIR/loose-files/, and OUTDIR/index.html and by-date.html index them
// (index_shot, which --index OUTDIR runs alone).
//
// On a terminal, the progress is shown on standard error (progress.h).

#include "shot/shot_arguments.h"

namespace shot {

// Whether a --text request is for a whole pack: its OUTPUT ends in '/', or
// it does not end in ".png" and INPUT is a folder or a pack on the disk
// (not PACK:MEMBER) that holds something.
bool is_whole_pack_request(const Request& request);

// The exit status: 0 when every art member was drawn, else 1, having said
// on standard error what went wrong, member by member.
int pack_shot(const Request& request);

// daskview-shot --index OUTDIR: the archive's index of the packs' galleries
// in OUTDIR's folders. The exit status: 0, or 1 having said why.
int index_shot(const Request& request);

}  // namespace shot
