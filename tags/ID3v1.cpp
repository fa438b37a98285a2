// ID3v1 tag reading, writing and stripping; the genre table.
#include "tags/ID3v1.h"

namespace tlm {

// The table is declared with GenreCount entries, and GenreName below reads from it by index.
const std::array<std::string_view, GenreCount> GenreNames = {};

// An index at or past GenreCount gives an empty view instead of reading past the table's end.
std::string_view GenreName(std::uint8_t index) {
  return index < GenreCount ? GenreNames[index] : std::string_view();
}

// Puts every field back to its default by assigning a freshly constructed object.
void TID3v1::Reset() { *this = TID3v1(); }
bool TID3v1::LoadFile(const std::string&) {
  Reset();
  return false;
}
bool TID3v1::SaveFile(const std::string&) const { return false; }
bool TID3v1::StripFile(const std::string&) const { return false; }
void TID3v1::SetTitle(std::string_view) {}
void TID3v1::SetArtist(std::string_view) {}
void TID3v1::SetAlbum(std::string_view) {}
void TID3v1::SetYear(std::string_view) {}
void TID3v1::SetComment(std::string_view) {}

}  // namespace tlm
