// Writes the benchmarks' art to a file, for the scripts that time or count
// whole programs on it:
//
//   bench_art typical BYTES FILE   the generated art of bench/typical_art.h
//   bench_art real BYTES FILE      the corpus's .ans files joined (bench/real_art.h)
//
// with CR LF line ends, as files of the time have them.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/real_art.h"
#include "bench/typical_art.h"

int main(int argc, char** argv) {
  if (argc != 4 || (std::strcmp(argv[1], "typical") != 0 && std::strcmp(argv[1], "real") != 0)) {
    std::fprintf(stderr, "Usage: bench_art typical|real BYTES FILE\n");
    return 2;
  }
  const auto bytes = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
  const bool typical = std::strcmp(argv[1], "typical") == 0;
  const std::string art = typical ? dask_bench::with_dos_line_ends(dask_bench::typical_art(bytes))
                                  : dask_bench::joined_to_size(dask_bench::corpus_files(DASK_ART_CORPUS), bytes);
  if (art.empty()) {
    std::fprintf(stderr, "bench_art: the art corpus is missing: scripts/fetch_art_corpus.sh build/art-corpus\n");
    return 1;
  }
  std::ofstream out(argv[3], std::ios::binary);
  out << art;
  return out.good() ? 0 : 1;
}
