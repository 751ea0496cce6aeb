#pragma once
// The command lines of the programs, through getopt_long: the words as it
// takes them, and the word it could not take, for the one line that says
// so. Every program gives its long options values from kFirstLongOnly up,
// no character of a short option, so that a mistake in a long option
// ("--help=x") is told by its word, not by a letter.

#include <getopt.h>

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

// One scan of a command line's options, from its first word (every scan is
// a command line of its own: getopt_long keeps its place in globals) and
// quiet, so that the program says what is wrong in its own words.
class OptionScan {
 public:
  OptionScan(int argc, const char* const* argv, const char* short_options, const option* long_options)
      : argc_(argc), words_(option_words(argc, argv)), short_options_(short_options), long_options_(long_options) {
    optind = 0;
    opterr = 0;
  }

  // The next option, as getopt_long gives it; -1 after the last.
  int next() { return getopt_long(argc_, words_.data(), short_options_, long_options_, nullptr); }
  // After next() gave '?' or ':': the word it could not take.
  std::string refused() const { return option_word(words_.data(), optind, optopt); }
  // See lone_question_fault.
  std::string question_fault(int option, int help) const {
    return lone_question_fault(option, help, argc_, words_.data());
  }
  // After the last option: the words that are no options, in their order.
  int operand_count() const { return argc_ - optind; }
  char* const* operands() const { return words_.data() + optind; }

 private:
  int argc_;
  std::vector<char*> words_;
  const char* short_options_;
  const option* long_options_;
};

}  // namespace platform
