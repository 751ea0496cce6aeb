#pragma once
// The command lines of the programs, through getopt_long: the words as it
// takes them, and the word it could not take, for the one line that says so. Every program gives its long options values from
// kFirstLongOnly up, no character of a short option, so that a mistake in a
// long option ("--help=x") is told by its word, not by a letter.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int kFirstLongOnly = 256;

// argv as getopt_long takes it, ending in a null pointer: it reorders the
// pointers it is given, never the words they point to.
inline std::vector<char*> option_words(int argc, const char* const* argv) {
  std::vector<char*> words;
  for (int i = 0; i < argc; ++i) words.push_back(const_cast<char*>(argv[i]));
  words.push_back(nullptr);
  return words;
}

// After getopt_long returned '?' or ':' (optopt and optind as it left
// them): a short option's letter with its dash, or the long option as typed.
inline std::string option_word(char* const* argv, int optind, int optopt) {
  if (optopt > 0 && optopt < kFirstLongOnly) return std::string{'-', static_cast<char>(optopt)};
  return argv[optind - 1];
}

// -h, --help and --version stand alone, and "-h" as itself ("-hx" is no
// question but a mistake): for `option`, one of them as getopt_long gave
// it (`help` the value of the long --help, any other --version's), what
// is wrong with the command line, or "" when it is the question alone.
inline std::string lone_question_fault(int option, int help, int argc, char* const* argv) {
  if (argc == 2 && (option != 'h' || std::string_view(argv[1]) == "-h")) return {};
  return std::string(option == 'h' ? "-h" : option == help ? "--help" : "--version") + " takes nothing else";
}

}  // namespace platform
