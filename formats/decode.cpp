/*
 * Hands the data to the decoder of the format it is given and passes that decoder's answer back
 * unchanged.
 */
#include "formats/formats.h"

#include "formats/stream_formats.h"

namespace formats {

bool decode(Format format, std::span<const uint8_t> data, const sauce::Record& record, ArtPicture& picture) {
  switch (format) {
    case Format::Ansi:
      // No decoder runs, so the picture keeps whatever it held before.
      return false;  // SB's own layout
    case Format::Bin:
      return decode_bin(data, record, picture);
    case Format::XBin:
      return decode_xbin(data, record, picture);
    case Format::ArtWorx:
      return decode_artworx(data, record, picture);
    case Format::IceDraw:
      return decode_icedraw(data, record, picture);
    case Format::Ascii:
      return decode_ascii(data, record, picture);
    case Format::Tundra:
      return decode_tundra(data, record, picture);
    case Format::PcBoard:
      return decode_pcboard(data, record, picture);
    case Format::Avatar:
      return decode_avatar(data, record, picture);
  }
  // Reached only by a value that is none of the enumerators, as every case returns.
  return false;
}

}  // namespace formats
