#pragma once
// DOS names for Linux file names. DOS kept every name in upper case in the
// 8.3 form (a base of 1 to 8 characters, then optionally a dot and an
// extension of 1 to 3) over a small set of characters; a Linux folder holds
// names of any length, in any case, with any byte but "/" in them. Names
// that fit keep their spelling in upper case; the others get an alias of
// the form Windows gives long names on FAT, "LONGFI~1.ANS".

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform::dos_names {

// True when `name` is a DOS name as it stands, letter case aside.
bool fits_8_3(std::string_view name);

// `name` with its ASCII letters in upper case, the way DOS stores names.
std::string upper_case(std::string_view name);

// The order of names by name, the one every list by name keeps (a folder's
// files, SB's list of a pack): byte by byte, ASCII letters taken in lower
// case, a name before the longer names it begins. Negative, zero or
// positive as `a` comes before, with or after `b`; names that differ only
// in letter case come out equal, and each list puts those in an order of
// its own.
int compare_names(std::string_view a, std::string_view b);

// The order a folder's files are listed in: by compare_names, and by their
// bytes where it finds two names equal.
bool listed_before(std::string_view a, std::string_view b);

// The `number`th alias of `name` (number >= 1): up to six characters of its
// base, then "~" and the number, then a dot and up to three characters of
// its last extension, if it has one. Characters that DOS names cannot hold
// become "_" (one for each UTF-8 character); spaces and the dots inside the
// base are dropped. From ~10 on the base gives up characters to the number
// so that the alias stays within 8.3. Empty when the number does not fit.
std::string alias(std::string_view name, int number);

// The DOS names of a folder's files, given their real names in folder
// order, one for each and all different in upper case (empty only for a
// name whose aliases have run out of numbers, past ~9999999). A name that fits
// 8.3 keeps its upper-case spelling, unless another name of the folder
// differs from it only in case: then the one already written in upper case
// keeps it, or, when neither is, the first in folder order; every other
// name gets its alias with the lowest number not taken, in folder order. The
// same folder listing always gives the same names.
//
// `given` holds the DOS names handed out before, each with the real name
// it was given to: those names stay with their files, and are taken for
// every other file even when their own is no longer in the folder, so that
// a name once given never comes to mean another file.
using GivenNames = std::unordered_map<std::string, std::string>;  // DOS name -> real name
std::vector<std::string> dos_names_for(std::span<const std::string> real_names, const GivenNames& given = {});

// Whether a DOS name matches a search pattern with DOS's wildcards: "?" is
// any one character (or none at the end of the base or extension), "*" the
// rest of the base or of the extension, so "*.*" matches every name.
bool matches_pattern(std::string_view pattern, std::string_view dos_name);

}  // namespace platform::dos_names
