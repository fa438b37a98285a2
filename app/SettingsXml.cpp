// Reader and writer of the settings file's XML subset.
#include "app/SettingsXml.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>

#include "platform/Text.h"

namespace tlm {

namespace {

// Deeper nesting is refused, so that a hostile file cannot exhaust the stack.
constexpr int kMaxDepth = 200;

// The whole declaration the writer uses when the document has none of its own.
constexpr std::string_view kDeclarationStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
// Every line the writer emits ends in CR LF, the last one included.
constexpr std::string_view kNewLine = "\r\n";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A loose rule: any byte but white space, "/", "<", ">", "=" and the quotes, so names read from a
// file may hold characters the store's own rule would map to "_".
bool IsNameChar(char c) {
  return !IsSpace(c) && c != '/' && c != '>' && c != '<' && c != '=' && c != '"' && c != '\'';
}

// ASCII-only folding; the bytes of UTF-8 characters are compared as they are.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Used only for end tags, so </FRMMAIN> closes <frmMain>; the start tag's spelling is the one
// kept.
bool SameTextIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return AsciiLower(x) == AsciiLower(y);
         });
}

// The five named references and character references ("&#233;", "&#xE9;") are read; anything
// else that starts with "&" stays as it is, as older files wrote "&" raw. A reference to U+0080
// to U+00FF stands for that one byte: the writer gives so the bytes of a name that are not
// UTF-8.
std::string DecodeText(std::string_view raw) {
  // Matched as prefixes of the text after "&", so each needs its ";": "&amp" without it stays raw.
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"lt;", '<'}, {"gt;", '>'}, {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}};
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '&') {
      out += raw[i];
      continue;
    }
    const std::string_view rest = raw.substr(i + 1);
    const auto named = std::find_if(std::begin(kNamed), std::end(kNamed), [&](const auto& entry) {
      return rest.starts_with(entry.first);
    });
    if (named != std::end(kNamed)) {
      out += named->second;
      i += named->first.size();
      continue;
    }
    const std::size_t semicolon = rest.find(';');
    // The ";" must come within ten characters after the "&", which bounds the digits read; a "&#"
    // with no ";" near it stays text.
    if (rest.starts_with('#') && semicolon != std::string_view::npos && semicolon <= 9) {
      const bool hex = rest.size() > 1 && (rest[1] == 'x' || rest[1] == 'X');
      // The digits between "#" or "#x" and ";": "&#xE9;" gives "E9", read in base 16 as 0xE9.
      const std::string_view digits = rest.substr(hex ? 2 : 1, semicolon - (hex ? 2 : 1));
      std::uint32_t code = 0;
      const auto [end, error] =
          std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
      // Every digit must be used and the value must be a Unicode scalar, at most 0x10FFFF and no
      // surrogate; "&#;" fails on the empty digits, keeping "&" and the rest as text.
      const bool usable = error == std::errc() && end == digits.data() + digits.size() &&
                          !digits.empty() && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
      if (usable) {
        // Below 0x100 the code stands for one byte, not its UTF-8 form: "&#xE9;" gives the single
        // byte 0xE9, which is how the writer stores bytes that are not UTF-8.
        if (code < 0x100) {
          out += static_cast<char>(code);
        } else {
          AppendUtf8(out, static_cast<char32_t>(code));
        }
        // i lands on the ";" and the loop's ++i steps past it.
        i += semicolon + 1;
        continue;
      }
    }
    // Only the "&" is copied here; the loop copies the characters after it one by one, so "&foo;"
    // stays as written.
    out += '&';
  }
  return out;
}

// Whether a UTF-8 character XML may hold raw starts at i; its length then, else 0.
std::size_t XmlCharLength(std::string_view value, std::size_t i) {
  // Only multibyte sequences count; ASCII is handled by the caller, and a sequence that is cut off
  // or invalid gives 0 so its lead byte is escaped alone.
  const std::size_t length = Utf8CharLength(value, i);
  if (length < 2 || i + length > value.size() || !IsValidUtf8(value.substr(i, length))) return 0;
  // U+FFFE and U+FFFF are no XML characters.
  if (value.substr(i, length) == "\xEF\xBF\xBE" || value.substr(i, length) == "\xEF\xBF\xBF")
    return 0;
  return length;
}

// Writes a value so that DecodeText gives it back: markup characters and the quote as named
// references; control characters, blanks at the start and bytes that are not UTF-8 as
// character references; UTF-8 characters raw.
void AppendEncodedText(std::string& out, std::string_view value, char quote = 0) {
  const auto reference = [&](unsigned char c) {
    out += "&#x";
    AppendHex(out, c, HexLetters::Upper);
    // A byte below 0x10 loses the leading zero of its two hex digits: a tab becomes "&#x9;", while
    // 0xC3 stays "&#xC3;".
    if (c < 0x10) out.erase(out.size() - 2, 1);  // one digit where one is enough
    out += ';';
  };
  // The parser strips white space at the start of a value, so blanks there are escaped and
  // survive: "  a b" becomes "&#x20;&#x20;a b", the later blank raw.
  bool leading = true;
  for (std::size_t i = 0; i < value.size(); ++i) {
    const auto c = static_cast<unsigned char>(value[i]);
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&') {
      out += "&amp;";
    } else if (quote != 0 && c == static_cast<unsigned char>(quote)) {
      out += quote == '"' ? "&quot;" : "&apos;";
    } else if (c < 0x20 || c == 0x7F || (leading && blank)) {
      reference(c);
    } else if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (const std::size_t length = XmlCharLength(value, i); length > 0) {
      out.append(value.substr(i, length));
      // Skips the continuation bytes, the loop's ++i passing the last one; c is not blank, so
      // leading ends here.
      i += length - 1;
    } else {
      // A byte that starts no valid character, such as a lone 0xE9, becomes "&#xE9;", which
      // DecodeText turns back into that byte.
      reference(c);
    }
    leading = leading && blank;
  }
}

// A recursive-descent reader over a view of the bytes: pos_ is its only state, and each failure
// throws from Fail with the line reached.
class Parser {
 public:
  explicit Parser(std::string_view s) : s_(s) {}

  XmlDocument Document() {
    XmlDocument doc;
    SkipSpace();
    // An empty or all-blank file gives an empty document and no error.
    if (AtEnd()) return doc;
    if (s_[pos_] != '<') Fail("the file does not begin with \"<\"");
    for (;;) {
      SkipSpace();
      if (AtEnd()) Fail("the root element is missing");
      if (s_[pos_] != '<') Fail("text before the root element");
      // Prolog items are kept in order for the writer: the declaration by its kept attributes,
      // comments and DOCTYPE as raw markup.
      if (LookingAt("<?")) {
        doc.Prolog.push_back(ProcessingInstruction());
      } else if (LookingAt("<!--")) {
        doc.Prolog.push_back(XmlPrologItem{false, std::string(Comment()), {}});
      } else if (LookingAt("<!DOCTYPE")) {
        doc.Prolog.push_back(XmlPrologItem{false, std::string(DocumentType()), {}});
      } else if (LookingAt("<!") || LookingAt("</")) {
        Fail("unexpected markup before the root element");
      } else {
        break;
      }
    }
    Element(doc.Root, 0);
    for (;;) {
      SkipSpace();
      if (AtEnd()) break;
      // Comments and instructions after the root are read and dropped, so the writer does not
      // write them back.
      if (LookingAt("<!--")) {
        Comment();
      } else if (LookingAt("<?")) {
        ProcessingInstruction();
      } else {
        Fail("content after the root element");
      }
    }
    return doc;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    // Lines are counted from the newlines before pos_, starting at 1.
    const auto line = std::count(s_.begin(), s_.begin() + static_cast<std::ptrdiff_t>(pos_), '\n');
    SettingsError error("line " + std::to_string(line + 1) + ": " + what);
    error.Problem = SettingsProblem::Malformed;
    error.Line = static_cast<std::int64_t>(line) + 1;
    error.Detail = what;
    throw error;
  }

  bool AtEnd() const { return pos_ >= s_.size(); }
  bool LookingAt(std::string_view text) const { return s_.substr(pos_).starts_with(text); }
  void SkipSpace() {
    while (!AtEnd() && IsSpace(s_[pos_])) ++pos_;
  }

  // Moves past the terminator and returns the markup from start to there.
  std::string_view Through(std::size_t start, std::string_view terminator, const char* what) {
    // The search starts after the opening markup, which the callers have already skipped, so that
    // markup cannot be taken for the terminator.
    const std::size_t end = s_.find(terminator, pos_);
    if (end == std::string_view::npos) Fail(std::string(what) + " is not closed");
    pos_ = end + terminator.size();
    return s_.substr(start, pos_ - start);
  }

  std::string_view Comment() {
    const std::size_t start = pos_;
    pos_ += 4;
    return Through(start, "-->", "a comment");
  }

  XmlPrologItem ProcessingInstruction() {
    const std::size_t start = pos_;
    pos_ += 2;
    // "<?xml" counts as the declaration only when followed by a blank, "?" or the end, so
    // "<?xml-stylesheet ...?>" stays an ordinary instruction.
    const bool declaration =
        LookingAt("xml") && (pos_ + 3 >= s_.size() || IsSpace(s_[pos_ + 3]) || s_[pos_ + 3] == '?');
    if (!declaration)
      return XmlPrologItem{
          false, std::string(Through(start, "?>", "a processing instruction")), {}};
    // The declaration: its pseudo-attributes, of which version and standalone are kept.
    XmlPrologItem item{true, {}, {}};
    pos_ += 3;
    for (;;) {
      SkipSpace();
      if (AtEnd()) Fail("the XML declaration is not closed");
      if (LookingAt("?>")) break;
      XmlAttribute attribute = Attribute();
      // encoding and any other pseudo-attribute are dropped, since the writer always claims UTF-8.
      if (attribute.Name == "version" || attribute.Name == "standalone")
        item.DeclarationAttributes.push_back(std::move(attribute));
    }
    pos_ += 2;
    return item;
  }

  std::string_view DocumentType() {
    const std::size_t start = pos_;
    int depth = 0;
    // Square brackets are counted so a ">" inside an internal subset does not end the declaration;
    // quotes get no special treatment.
    for (pos_ += 2; !AtEnd(); ++pos_) {
      const char c = s_[pos_];
      if (c == '[') ++depth;
      if (c == ']' && depth > 0) --depth;
      if (c == '>' && depth == 0) {
        ++pos_;
        return s_.substr(start, pos_ - start);
      }
    }
    Fail("the document type declaration is not closed");
  }

  std::string_view Name() {
    const std::size_t start = pos_;
    while (!AtEnd() && IsNameChar(s_[pos_])) ++pos_;
    return s_.substr(start, pos_ - start);
  }

  XmlAttribute Attribute() {
    XmlAttribute attribute;
    attribute.Name = Name();
    if (attribute.Name.empty()) Fail("invalid character in a tag");
    SkipSpace();
    if (AtEnd() || s_[pos_] != '=') Fail("\"=\" expected after the attribute " + attribute.Name);
    ++pos_;
    SkipSpace();
    if (AtEnd() || (s_[pos_] != '"' && s_[pos_] != '\''))
      Fail("a quoted value expected for the attribute " + attribute.Name);
    attribute.Quote = s_[pos_++];
    // The value runs to the next copy of its own quote, so the other quote may appear inside;
    // Quote is kept so the writer reuses it.
    const std::size_t end = s_.find(attribute.Quote, pos_);
    if (end == std::string_view::npos)
      Fail("the value of the attribute " + attribute.Name + " is not closed");
    attribute.Value = DecodeText(s_.substr(pos_, end - pos_));
    pos_ = end + 1;
    return attribute;
  }

  void Element(XmlElement& element, int depth) {
    // The root is depth 0, so up to 201 levels are read before this throws.
    if (depth > kMaxDepth) Fail("elements nested too deeply");
    ++pos_;  // "<"
    element.Name = Name();
    if (element.Name.empty()) Fail("an element name expected after \"<\"");
    for (;;) {
      SkipSpace();
      if (AtEnd()) Fail("the start tag of " + element.Name + " is not closed");
      // A self-closing tag ends the element with no children and an empty Value.
      if (s_[pos_] == '/') {
        ++pos_;
        if (AtEnd() || s_[pos_] != '>') Fail("\">\" expected after \"/\" in " + element.Name);
        ++pos_;
        return;
      }
      if (s_[pos_] == '>') {
        ++pos_;
        break;
      }
      element.Attributes.push_back(Attribute());
    }
    std::string text;
    for (;;) {
      // Text between child tags, comments and instructions is collected into one string, used only
      // when the element turns out to be a leaf.
      const std::size_t lt = s_.find('<', pos_);
      if (lt == std::string_view::npos) Fail("the element " + element.Name + " is not closed");
      text += s_.substr(pos_, lt - pos_);
      pos_ = lt;
      if (LookingAt("</")) {
        pos_ += 2;
        const std::string_view endName = Name();
        SkipSpace();
        if (AtEnd() || s_[pos_] != '>') Fail("the end tag of " + element.Name + " is not closed");
        // Compared ignoring ASCII case; blanks may come before ">" but not after "</".
        if (!SameTextIgnoringCase(endName, element.Name))
          Fail("the end tag </" + std::string(endName) + "> does not match the start tag <" +
               element.Name + ">");
        ++pos_;
        break;
      }
      if (LookingAt("<!--")) {
        Comment();
      } else if (LookingAt("<?")) {
        ProcessingInstruction();
      } else if (LookingAt("<!")) {
        Fail("unsupported markup in the element " + element.Name);
      } else {
        // The child is appended first and filled in place by the recursive call.
        element.Children.emplace_back();
        Element(element.Children.back(), depth + 1);
      }
    }
    // An element with children keeps no text, so text between its children is dropped.
    if (!element.Children.empty()) return;
    // Leading white space is cut before decoding and trailing kept: "\n  5" gives "5".
    const auto first = std::find_if_not(text.begin(), text.end(), IsSpace);
    element.Value =
        DecodeText(std::string_view(text).substr(static_cast<std::size_t>(first - text.begin())));
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

void AppendAttributes(std::string& out, const std::vector<XmlAttribute>& attributes) {
  for (const XmlAttribute& a : attributes) {
    out += ' ';
    out += a.Name;
    out += '=';
    out += a.Quote;
    AppendEncodedText(out, a.Value, a.Quote);
    out += a.Quote;
  }
}

void AppendElement(std::string& out, const XmlElement& element, std::size_t depth) {
  // Two spaces per level, the root at column 0.
  const std::string indent(2 * depth, ' ');
  out += indent;
  out += '<';
  out += element.Name;
  AppendAttributes(out, element.Attributes);
  // An element with children gets no text even if its Value is set, as the reader sets Value only
  // for leaves.
  if (!element.Children.empty()) {
    out += '>';
    out += kNewLine;
    for (const XmlElement& child : element.Children) AppendElement(out, child, depth + 1);
    out += indent;
  } else if (element.Value.empty()) {
    out += "/>";
    out += kNewLine;
    return;
  } else {
    out += '>';
    // The value follows ">" with no white space, so reading it back gives the same text.
    AppendEncodedText(out, element.Value);
  }
  out += "</";
  out += element.Name;
  out += '>';
  out += kNewLine;
}

}  // namespace

XmlDocument ParseSettingsXml(std::string_view bytes) { return Parser(bytes).Document(); }

std::string WriteSettingsXml(const XmlDocument& document) {
  // The declaration comes first, as XML wants it; the other prolog items follow in their order.
  std::string out;
  // Only the first declaration item is used; the loop below skips every declaration item.
  const auto declaration =
      std::find_if(document.Prolog.begin(), document.Prolog.end(),
                   [](const XmlPrologItem& item) { return item.IsDeclaration; });
  // A document without one, such as an empty or missing file, gets the fixed declaration.
  if (declaration == document.Prolog.end()) {
    out += kDeclarationStart;
  } else {
    // It claims UTF-8, as the writer writes; version and standalone stay as read.
    const auto& attributes = declaration->DeclarationAttributes;
    const auto version = std::find_if(attributes.begin(), attributes.end(),
                                      [](const XmlAttribute& a) { return a.Name == "version"; });
    out += "<?xml";
    // version keeps the quote it was read with; a missing one becomes "1.0" in double quotes.
    AppendAttributes(
        out, {version != attributes.end() ? *version : XmlAttribute{"version", "1.0", '"'}});
    out += " encoding=\"UTF-8\"";
    for (const XmlAttribute& a : attributes)
      if (a.Name == "standalone") AppendAttributes(out, {a});
    out += "?>";
  }
  out += kNewLine;
  // The other prolog items are written as read, one per line, after the declaration.
  for (const XmlPrologItem& item : document.Prolog) {
    if (item.IsDeclaration) continue;
    out += item.Markup;
    out += kNewLine;
  }
  AppendElement(out, document.Root, 0);
  return out;
}

}  // namespace tlm
