#include "sb/formats/formats.h"

// The stream formats' decoders are built beside these; until their
// header is part of the tree those formats decode to nothing.
#if __has_include("sb/formats/stream_formats.h")
#include "sb/formats/stream_formats.h"
#define DASK_HAS_STREAM_FORMATS 1
#else
#define DASK_HAS_STREAM_FORMATS 0
#endif

namespace sb::formats {

bool decode(Format format, std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture) {
  switch (format) {
    case Format::Ansi:
      return false;  // SB's own layout
    case Format::Bin:
      return decode_bin(data, record, picture);
    case Format::XBin:
      return decode_xbin(data, record, picture);
    case Format::ArtWorx:
      return decode_artworx(data, record, picture);
    case Format::IceDraw:
      return decode_icedraw(data, record, picture);
#if DASK_HAS_STREAM_FORMATS
    case Format::Ascii:
      return decode_ascii(data, record, picture);
    case Format::Tundra:
      return decode_tundra(data, record, picture);
    case Format::PcBoard:
      return decode_pcboard(data, record, picture);
    case Format::Avatar:
      return decode_avatar(data, record, picture);
#else
    case Format::Ascii:
    case Format::Tundra:
    case Format::PcBoard:
    case Format::Avatar:
      return false;
#endif
  }
  return false;
}

}  // namespace sb::formats
