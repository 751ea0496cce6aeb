/*
 * Turns a record's text width into the page's columns: none given yields a default TextColumns,
 * and one beyond kMaxWidth is cut with a message.
 */
#include <string>

#include "formats/formats.h"

namespace formats {

TextColumns text_columns(const sauce::Record& record) {
  const int width = sauce::text_width(record);
  if (width == 0) return {};
  if (width <= kMaxWidth) return {width, {}};
  return {kMaxWidth, "wider than " + std::to_string(kMaxWidth) + " columns (its record says " + std::to_string(width) +
                         "): laid out " + std::to_string(kMaxWidth) + " wide"};
}

}  // namespace formats
