// Decoding a titles file.
#include "core/TitlesText.h"

#include "platform/Text.h"

namespace tlm {

namespace {

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  return Utf16ToUtf8(Utf16Units(bytes, bigEndian));
}

}  // namespace

std::string DecodeTitlesText(std::string_view bytes) {
  // A UTF-8 mark is only dropped and its text checked below; a leading FE FF means big-endian
  // UTF-16, FF FE little-endian, and both mark bytes are skipped.
  if (bytes.starts_with("\xEF\xBB\xBF"))
    bytes.remove_prefix(3);
  else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
    return FromUtf16(bytes.substr(2), bytes[0] == '\xFE');
  // Text with no mark that is not valid UTF-8 is read as ISO-8859-1, where every byte is one
  // character.
  return IsValidUtf8(bytes) ? std::string(bytes) : Latin1ToUtf8(bytes);
}

}  // namespace tlm
