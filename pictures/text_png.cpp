// The program's one PNG encoder, for pictures of text and mode 13h frames
// alike: 4-bit indexed for the sixteen colours of a text screen, 8-bit
// indexed for a frame and for art of up to 256 colours, RGB for art of
// more, deflated and summed (Adler-32, six times zlib's speed) by ISA-L's
// igzip, which also gives the chunks' CRCs; the bands' sums are joined
// here (adler32_joined), so the program needs no zlib at run time.
//
// Compression is most of the cost of such a picture, so the picture is
// cut into bands of rows that are drawn, packed two pixels a byte and
// deflated a text row at a time, on a thread for every few bands, and
// joined into one zlib stream as pigz joins its blocks: every band but the
// last ends with a sync flush, which ends on a byte boundary without
// marking the end of the stream, and the stream's Adler-32 is combined
// from the bands'.
// No more than a text row a thread is ever held as pixels, so a file of
// 100,000 rows needs no picture of a gigabyte in memory.

#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <sched.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <new>
#include <thread>
#include <vector>

#include "pictures/png_file.h"
#include "fonts/vga_font.h"

namespace platform {
namespace {

// Text rows a band: 256 pixel rows, about 80 KB packed at 80 columns,
// large enough that a fresh deflate window at each band costs little, and
// small enough that a picture of a hundred rows keeps several threads busy.
constexpr int kBandTextRows = 16;
constexpr int kBandLines = kBandTextRows * kGlyphHeight;
constexpr unsigned kMaxThreads = 8;
// A thread of its own costs about as much as a band or two to draw and
// compress: its start, and the memory its encoder and its output take
// afresh, every page of it faulted in. So a thread takes three bands:
// with fewer bands a thread, the threads cost more than they save; with
// more, cores stand idle (see docs/PERFORMANCE.md).
constexpr unsigned kBandsPerThread = 3;
// Pictures of text are long runs of a few colours: the fastest deflate
// level compresses them nearly as well as the best, at a fraction of the
// time, and a filter gains little on such rows. igzip's level 1 gives about
// the size of zlib's level 1 in much less time (see docs/PERFORMANCE.md),
// with the same sync flush; its small buffer for the level compresses as
// well as the large one.
constexpr uint16_t kCompressionLevel = 1;
constexpr uint32_t kLevelBufferBytes = ISAL_DEF_LVL1_SMALL;

constexpr uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint8_t kColourTypeRgb = 2;
constexpr uint8_t kColourTypePalette = 3;
constexpr size_t kRgbBytes = 3;
constexpr uint8_t kFilterNone = 0;
constexpr uint8_t kUnitUnknown = 0;  // pHYs: its two numbers give only the pixel's shape
// CMF 0x78 (deflate, 32 KB window) and FLG 0x01 (fastest, no dictionary),
// which together are a multiple of 31 as the format wants.
constexpr uint8_t kZlibHeader[] = {0x78, 0x01};

using LinePixels = PictureLines;

// Adler-32 sums two 16-bit halves modulo the largest prime below 65536:
// A, one plus the sum of the bytes (the low half), and B, the sum of A
// after each byte (the high half). Nothing read yet: A is 1, B is 0.
constexpr uint32_t kAdlerModulus = 65521;
constexpr uint32_t kEmptyAdler32 = 1;

// The Adler-32 of two pieces one after the other, from the sum of each and
// the length of the second: its A goes on from the first's (less the 1 it
// started from), and each of its bytes added the first's A, less 1, to B.
// Each band is summed on its own thread; the stream's sum joins them.
uint32_t adler32_joined(uint32_t first, uint32_t second, size_t second_bytes) {
  const uint64_t modulus = kAdlerModulus;
  const uint64_t first_a = first & 0xFFFF, first_b = first >> 16;
  const uint64_t second_a = second & 0xFFFF, second_b = second >> 16;
  const uint64_t a = (first_a + second_a + modulus - 1) % modulus;
  const uint64_t b = (first_b + second_b + (second_bytes % modulus) * (first_a + modulus - 1)) % modulus;
  return static_cast<uint32_t>(b << 16 | a);
}

// The bytes of one line of pixels as the line source gives them.
size_t source_line_bytes(PngPixels kind, int width) {
  return static_cast<size_t>(width) * (kind == PngPixels::Rgb ? kRgbBytes : 1);
}

// The bytes of one line as PNG stores it, its filter byte included.
size_t stored_line_bytes(PngPixels kind, int width) {
  return 1 + (kind == PngPixels::Index4 ? (static_cast<size_t>(width) + 1) / 2 : source_line_bytes(kind, width));
}

// A band's piece of the stream, in the output of the thread that made it,
// with the CRC of the IDAT chunk that carries it.
struct Band {
  size_t thread = 0, offset = 0, length = 0;
  uint32_t adler = kEmptyAdler32;
  size_t raw_bytes = 0;
  uint32_t chunk_crc = 0;
};

constexpr char kImageData[5] = "IDAT";

// By ISA-L's CRC-32, the PNG's own (the reflected IEEE one, chained as
// zlib's crc32 is), four times zlib's speed.
uint32_t chunk_crc(const char (&type)[5], const uint8_t* data, size_t length) {
  const uint32_t crc = crc32_gzip_refl(0, reinterpret_cast<const unsigned char*>(type), 4);
  return length == 0 ? crc : crc32_gzip_refl(crc, data, length);
}

// One thread's tools, kept from band to band.
class BandEncoder {
 public:
  // Neither the stream nor igzip's buffer for the level is cleared first:
  // isal_deflate_init sets up what the stream needs, and igzip clears the
  // level's hash table itself at each stream's start. Clearing the 82 KB
  // of the one and the 84 KB of the other would write every page of them
  // afresh, more than the drawing and deflating of a small picture touches.
  explicit BandEncoder(PngPixels kind)
      : kind_(kind), level_buffer_(std::make_unique_for_overwrite<uint8_t[]>(kLevelBufferBytes)) {}
  BandEncoder(const BandEncoder&) = delete;
  BandEncoder& operator=(const BandEncoder&) = delete;

  // Appends the band to `output`.
  bool encode(const LinePixels& pixels, int width, int first_line, int count, bool last,
              std::vector<uint8_t>& output, Band& band) {
    start_stream();
    band.offset = output.size();
    band.adler = kEmptyAdler32;
    band.raw_bytes = 0;
    for (int line = first_line; line < first_line + count; line += kGlyphHeight) {
      const int lines = std::min(kGlyphHeight, first_line + count - line);
      pack(pixels(line, lines, scratch_), width, lines);
      band.adler = isal_adler32(band.adler, raw_.data(), raw_.size());
      band.raw_bytes += raw_.size();
      if (!compress(raw_.data(), raw_.size(), NO_FLUSH, output)) return false;
    }
    // Every band but the last ends on a byte boundary and leaves the stream
    // open for the next.
    if (last) stream_.end_of_stream = 1;
    if (!compress(nullptr, 0, last ? NO_FLUSH : SYNC_FLUSH, output)) return false;
    band.length = output.size() - band.offset;
    band.chunk_crc = chunk_crc(kImageData, output.data() + band.offset, band.length);
    return true;
  }

 private:
  // Each line as PNG stores it: its filter byte, then the pixels; at 4 bits
  // two pixels a byte, the left one in the high nibble.
  void pack(const uint8_t* pixels, int width, int count) {
    raw_.resize(stored_line_bytes(kind_, width) * static_cast<size_t>(count));
    uint8_t* out = raw_.data();
    if (kind_ != PngPixels::Index4) {
      const size_t bytes = source_line_bytes(kind_, width);
      for (int line = 0; line < count; ++line, pixels += bytes, out += bytes) {
        *out++ = kFilterNone;
        std::memcpy(out, pixels, bytes);
      }
      return;
    }
    for (int line = 0; line < count; ++line, pixels += width) {
      *out++ = kFilterNone;
      int x = 0;
#if defined(__SSE2__)
      for (; x + 32 <= width; x += 32, out += 16) pack_thirty_two(pixels + x, out);
#endif
      for (; x + 8 <= width; x += 8, out += 4) pack_eight(pixels + x, out);
      for (; x + 1 < width; x += 2) *out++ = static_cast<uint8_t>(pixels[x] << 4 | pixels[x + 1]);
      if (x < width) *out++ = static_cast<uint8_t>(pixels[x] << 4);
    }
  }

  // Eight colour numbers (each below 16) into four bytes, in one 64-bit
  // word: each byte joined with its right neighbour, then every other byte.
  static void pack_eight(const uint8_t* pixels, uint8_t* out) {
    if constexpr (std::endian::native == std::endian::little) {
      uint64_t word;
      std::memcpy(&word, pixels, sizeof word);  // pixel i in byte i
      word = (word << 4 | word >> 8) & 0x00FF00FF00FF00FFull;
      word = (word | word >> 8) & 0x0000FFFF0000FFFFull;
      word = (word | word >> 16) & 0x00000000FFFFFFFFull;
      std::memcpy(out, &word, 4);
    } else {
      for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(pixels[2 * i] << 4 | pixels[2 * i + 1]);
    }
  }

#if defined(__SSE2__)
  // Thirty-two colour numbers into sixteen bytes, four times as many a
  // step as pack_eight (a picture of 25 rows has 256,000 pixels to pack):
  // in each 16-bit lane a pixel and its right neighbour, the left one
  // moved up a nibble and the right one down a byte, then every lane's low
  // byte.
  static void pack_thirty_two(const uint8_t* pixels, uint8_t* out) {
    const __m128i low_byte = _mm_set1_epi16(0x00FF);
    const auto pairs = [&](const uint8_t* sixteen) {
      const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen));
      return _mm_and_si128(_mm_or_si128(_mm_slli_epi16(lanes, 4), _mm_srli_epi16(lanes, 8)), low_byte);
    };
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(pairs(pixels), pairs(pixels + 16)));
  }
#endif

  // A raw deflate stream of its own (no zlib header: the picture's stream
  // has one, written once), with no history from the band before.
  void start_stream() {
    isal_deflate_init(&stream_);
    stream_.level = kCompressionLevel;
    stream_.level_buf = level_buffer_.get();
    stream_.level_buf_size = kLevelBufferBytes;
    stream_.gzip_flag = IGZIP_DEFLATE;
  }

  bool compress(const uint8_t* data, size_t size, uint16_t flush, std::vector<uint8_t>& output) {
    stream_.next_in = const_cast<uint8_t*>(data);  // igzip's interface, which never writes it
    stream_.avail_in = static_cast<uint32_t>(size);
    stream_.flush = flush;
    for (;;) {
      stream_.next_out = out_;
      stream_.avail_out = sizeof out_;
      if (isal_deflate(&stream_) != COMP_OK) return false;
      output.insert(output.end(), out_, out_ + (sizeof out_ - stream_.avail_out));
      // igzip stops when the input is taken or the output is full: room to
      // spare means all input taken and, for a flush, all of it written;
      // the stream's end is written when its state says so.
      if (stream_.avail_out != 0 && (stream_.end_of_stream == 0 || stream_.internal_state.state == ZSTATE_END))
        return stream_.avail_in == 0;
    }
  }

  PngPixels kind_;
  isal_zstream stream_;  // set up by start_stream
  std::unique_ptr<uint8_t[]> level_buffer_;
  TextPicture scratch_;
  std::vector<uint8_t> raw_;
  uint8_t out_[16 * 1024];
};

// The processors this process may run on, which a container or taskset
// may make fewer than the machine has.
unsigned usable_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(CPU_COUNT(&set), 1));
  return std::max(std::thread::hardware_concurrency(), 1u);
}

// Every band, on up to kMaxThreads threads, one for every kBandsPerThread
// bands, that take the next band due.
// Each thread keeps its bands in one output of its own, reserved up front:
// memory that a thread gets piece by piece costs the others a wait on the
// process's memory map at every piece.
bool encode_bands(const LinePixels& pixels, PngPixels kind, int width, int height, unsigned most_threads,
                  std::vector<Band>& bands, std::vector<std::vector<uint8_t>>& outputs) {
  const int count = (height + kBandLines - 1) / kBandLines;
  bands.resize(static_cast<size_t>(count));
  const unsigned threads = std::min({usable_processors(), most_threads,
                                     (static_cast<unsigned>(count) + kBandsPerThread - 1) / kBandsPerThread});
  outputs.resize(threads);
  const size_t band_raw_bytes = kBandLines * stored_line_bytes(kind, width);
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  const auto work = [&](size_t thread) {
    try {
      std::vector<uint8_t>& output = outputs[thread];
      // Text art deflates to a quarter of its size or less; more grows it.
      // A tall picture of 24-bit colours would reserve a gigabyte that it
      // never fills: the guess is held to what a long picture of text
      // takes, and a larger output grows as it must.
      constexpr size_t kMostReserved = size_t{32} << 20;
      output.reserve(std::min(kMostReserved, (static_cast<size_t>(count) / threads + 1) * band_raw_bytes / 2));
      BandEncoder encoder(kind);
      for (int band = next++; band < count && !failed; band = next++) {
        const int first_line = band * kBandLines;
        Band& piece = bands[static_cast<size_t>(band)];
        piece.thread = thread;
        if (!encoder.encode(pixels, width, first_line, std::min(kBandLines, height - first_line), band == count - 1,
                            output, piece))
          failed = true;
      }
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  };
  {
    std::vector<std::jthread> helpers;
    try {
      helpers.reserve(threads - 1);
      for (size_t thread = 1; thread < threads; ++thread) helpers.emplace_back(work, thread);
    } catch (const std::exception&) {  // std::system_error, or no memory for another
      // No more threads to be had: those that started share the bands.
    }
    work(0);
  }  // joined
  return !failed;
}

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Length, type, data, and the CRC of type and data.
void put_chunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t length, uint32_t crc) {
  put_u32(out, static_cast<uint32_t>(length));
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + length);
  put_u32(out, crc);
}

void put_chunk(std::vector<uint8_t>& out, const char (&type)[5], const uint8_t* data, size_t length) {
  put_chunk(out, type, data, length, chunk_crc(type, data, length));
}

constexpr size_t kChunkFrameBytes = 12;  // length, type, CRC

// The zlib stream in IDAT chunks of its own pieces, which a PNG may cut
// anywhere: the header, each band, the Adler-32 of them all.
std::vector<uint8_t> png_file(int width, int height, const PngLayout& layout, const std::vector<Band>& bands,
                              const std::vector<std::vector<uint8_t>>& outputs) {
  std::vector<uint8_t> header;
  put_u32(header, static_cast<uint32_t>(width));
  put_u32(header, static_cast<uint32_t>(height));
  const uint8_t bit_depth = layout.pixels == PngPixels::Index4 ? 4 : 8;
  const uint8_t colour_type = layout.pixels == PngPixels::Rgb ? kColourTypeRgb : kColourTypePalette;
  header.insert(header.end(), {bit_depth, colour_type, 0, 0, 0});  // deflate, adaptive filters, no interlace

  std::vector<uint8_t> palette;
  if (layout.pixels != PngPixels::Rgb)
    for (const Rgb8& c : layout.palette) palette.insert(palette.end(), {c.red, c.green, c.blue});

  std::vector<uint8_t> physical;
  if (layout.pixel_aspect) {
    put_u32(physical, layout.pixel_aspect->across);
    put_u32(physical, layout.pixel_aspect->down);
    physical.push_back(kUnitUnknown);
  }

  size_t size = sizeof kSignature + 6 * kChunkFrameBytes + header.size() + palette.size() + physical.size() +
                sizeof kZlibHeader + 4;
  for (const Band& band : bands) size += kChunkFrameBytes + band.length;
  std::vector<uint8_t> file;
  file.reserve(size);
  file.insert(file.end(), std::begin(kSignature), std::end(kSignature));
  put_chunk(file, "IHDR", header.data(), header.size());
  if (!palette.empty()) put_chunk(file, "PLTE", palette.data(), palette.size());
  if (!physical.empty()) put_chunk(file, "pHYs", physical.data(), physical.size());
  put_chunk(file, kImageData, kZlibHeader, sizeof kZlibHeader);
  uint32_t adler = kEmptyAdler32;
  for (const Band& band : bands) {
    put_chunk(file, kImageData, outputs[band.thread].data() + band.offset, band.length, band.chunk_crc);
    adler = adler32_joined(adler, band.adler, band.raw_bytes);
  }
  std::vector<uint8_t> trailer;
  put_u32(trailer, adler);
  put_chunk(file, kImageData, trailer.data(), trailer.size());
  put_chunk(file, "IEND", nullptr, 0);
  return file;
}

PngLayout text_layout() {
  PngLayout layout;
  layout.palette.assign(text_palette().begin(), text_palette().end());
  return layout;
}

}  // namespace

bool write_picture_png(const std::string& path, int width, int height, const PngLayout& layout,
                       const PictureLines& pixels, std::string& reason) {
  if (width <= 0 || height <= 0) {
    reason = "an empty picture";
    return false;
  }
  const size_t most_colours = layout.pixels == PngPixels::Index4 ? 16 : layout.pixels == PngPixels::Index8 ? 256 : 0;
  if (layout.pixels != PngPixels::Rgb && (layout.palette.empty() || layout.palette.size() > most_colours)) {
    reason = "a palette of " + std::to_string(layout.palette.size()) + " colours for this bit depth";
    return false;
  }
  std::vector<Band> bands;
  std::vector<std::vector<uint8_t>> outputs;
  // Each thread's allocations take an arena of the C library's, tens of
  // megabytes of address space apiece: under a limit of it (ulimit -v) the
  // threads may find none, where one thread alone still has enough.
  const auto encode = [&](unsigned most_threads) {
    bands.clear();
    outputs.clear();
    return encode_bands(pixels, layout.pixels, width, height, most_threads, bands, outputs);
  };
  if (!encode(kMaxThreads) && !encode(1)) {
    reason = "out of memory";
    return false;
  }
  return replace_file(path, png_file(width, height, layout, bands, outputs), kPictureFile, reason);
}

bool write_png(const std::string& path, const TextPicture& picture, std::string& reason) {
  const auto lines = [&picture](int first_line, int, TextPicture&) {
    return picture.pixels.data() + static_cast<size_t>(first_line) * static_cast<size_t>(picture.width);
  };
  return write_picture_png(path, picture.width, picture.height, text_layout(), lines, reason);
}

bool write_text_png(const std::string& path, std::span<const uint8_t> cells, int cols, int rows,
                    const TextFont& font, const TextLook& look, std::optional<PixelAspect> pixel_aspect,
                    std::string& reason) {
  const size_t row_bytes = static_cast<size_t>(cols) * kTextCellBytes;
  if (cols < 0 || rows < 0 || cells.size() < row_bytes * static_cast<size_t>(rows)) {
    reason = "fewer cells than the picture's rows and columns";
    return false;
  }
  // The writer asks for lines 16 at a time, from a multiple of 16: the
  // text rows that hold them are drawn whole: exactly one in the VGA's
  // font, two in an 8-line font, and two in a 14-line font, whose rows the
  // requests (and the bands) cut anywhere.
  const auto draw_rows = [&](int first_line, int count, TextPicture& scratch) {
    const int first_row0 = first_line / font.height;
    const int row_count = (first_line + count - 1) / font.height - first_row0 + 1;
    TextLook rows_look = look;
    rows_look.cursor_row0 -= first_row0;
    draw_text(cells.subspan(static_cast<size_t>(first_row0) * row_bytes, static_cast<size_t>(row_count) * row_bytes),
              cols, row_count, font, rows_look, scratch);
    return scratch.pixels.data() + static_cast<size_t>(first_line - first_row0 * font.height) *
                                       static_cast<size_t>(scratch.width);
  };
  PngLayout layout = text_layout();
  layout.pixel_aspect = pixel_aspect;
  return write_picture_png(path, cols * static_cast<int>(look.cell_width), rows * font.height, layout, draw_rows,
                           reason);
}

}  // namespace platform
