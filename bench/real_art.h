#pragma once
// Real art for the benchmarks: the .ans files of the corpus the tests fetch
// (scripts/fetch_art_corpus.sh; make bench fetches it into the build
// folder), which nobody here made: clears, cursor moves, colour changes,
// PabloDraw's 24-bit colours and CR LF as BBS screens used them.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace dask_bench {

// The .ans files of the corpus in `folder`, in the order of their names;
// none when it has not been fetched.
inline std::vector<std::filesystem::path> corpus_files(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    if (entry.path().extension() == ".ans") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

inline std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each file's text up to its end mark (byte 26, where SAUCE follows), one
// after another and over again until there are at least `bytes`; empty
// when there are no files.
inline std::string joined_to_size(const std::vector<std::filesystem::path>& files, std::size_t bytes) {
  std::string one_round;
  for (const auto& file : files) {
    std::string text = file_bytes(file);
    text.resize(std::min(text.size(), text.find('\x1a')));
    one_round += text;
  }
  std::string art;
  if (one_round.empty()) return art;
  while (art.size() < bytes) art += one_round;
  return art;
}

}  // namespace dask_bench
