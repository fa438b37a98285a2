// Decoding a titles file: UTF-8 or, when it is not valid UTF-8, ISO-8859-1.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tlm {

// Titles files stop here: far beyond any folder's titles, and safe from an endless source.
inline constexpr std::size_t kMaxTitlesBytes = 64u << 20;

// Text of a titles file as UTF-8, line ends as they are: a UTF-8 byte-order mark is dropped, a
// UTF-16 file with its mark is converted, and bytes that are not valid UTF-8 are read as
// ISO-8859-1.
std::string DecodeTitlesText(std::string_view bytes);

}  // namespace tlm
