// The element tree of the settings file and its reader and writer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tlm {

// What is wrong with a settings file, for a face that words it itself.
enum class SettingsProblem : std::uint8_t {
  InvalidElementName,  // Detail: the name
  Malformed,           // Line, and Detail: what is wrong, in the parser's words
  CannotRead,          // File, and Reason with its arguments
  CannotWrite,         // File, and Reason (System)
};

// Why a settings file cannot be read or written.
enum class SettingsReason : std::uint8_t {
  None,
  System,          // Errno
  NotRegularFile,  // not a regular file
  TooLarge,        // larger than LimitMiB
  Malformed,       // Line, Detail
};

// A settings file that cannot be read, parsed or written; what() is the English message, for
// logs; the window words it from the fields.
class SettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  SettingsProblem Problem = SettingsProblem::Malformed;
  SettingsReason Reason = SettingsReason::None;
  std::string File;
  std::string Detail;
  std::int64_t Line = 0;  // from 1
  int Errno = 0;
  std::int64_t LimitMiB = 0;
};

struct XmlAttribute {
  std::string Name;
  std::string Value;
  char Quote = '"';  // written back with the quote it was read with
};

struct XmlElement {
  std::string Name;
  std::string Value;  // the text of an element without children; empty otherwise
  std::vector<XmlAttribute> Attributes;
  std::vector<XmlElement> Children;
};

// One item before the root: the XML declaration, or a comment, processing instruction or
// document type declaration kept as it was read.
struct XmlPrologItem {
  bool IsDeclaration = false;
  std::string Markup;  // the raw markup, for anything but the declaration
  std::vector<XmlAttribute> DeclarationAttributes;  // version and standalone, as read
};

struct XmlDocument {
  std::vector<XmlPrologItem> Prolog;
  XmlElement Root{"Configuration", {}, {}, {}};
};

// Parses the bytes of a settings file. Empty input, or input of blanks and line breaks only,
// gives an empty "Configuration" root. Values (texts and attributes) are kept as bytes, whatever
// the declared encoding; leading blanks of a text are skipped, trailing ones kept. The five
// named references and character references are read, a reference to U+0080..U+00FF as that
// one byte; any other "&" stays as it is, as older files wrote it raw.
// Throws SettingsError ("line N: what is wrong") on anything else that is not well-formed.
XmlDocument ParseSettingsXml(std::string_view bytes);

// The file's bytes, well-formed XML in UTF-8: the prolog (its declaration, or one added at its
// end, claims "UTF-8"), then the root, two blanks per depth, CR LF line ends, empty values as
// empty-element tags. Values are written as UTF-8, with "&", "<", ">" (and the quote, in an
// attribute) as references, and control characters, leading blanks and bytes that are not
// UTF-8 as character references, so that every value reads back unchanged.
std::string WriteSettingsXml(const XmlDocument& document);

}  // namespace tlm
