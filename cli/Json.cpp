// JSON Lines output.
#include "cli/Json.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "platform/Text.h"

namespace tlm::cli {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed UTF-8 character at text[i], or 0 when the bytes from i on are not
// one; then `bad` is how many bytes the replacement character stands for.
std::size_t Utf8Character(std::string_view text, std::size_t i, std::size_t& bad) {
  const Utf8Char c = DecodeUtf8(text, i);
  bad = c.Length;
  return c.Valid ? c.Length : 0;
}

// The bytes that a JSON string holds as they are: printable ASCII but the quote and backslash.
constexpr std::array<bool, 256> kPlainBytes = [] {
  std::array<bool, 256> plain{};
  for (std::size_t c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
  return plain;
}();

// Appends text as a JSON string's content: escapes per JSON, U+FFFD for what is not UTF-8.
void AppendEscaped(std::string& out, std::string_view text) {
  std::size_t run = 0;  // start of the bytes not yet appended that need no change
  std::size_t i = 0;
  const auto flush = [&] { out.append(text.data() + run, i - run); };
  while (i < text.size()) {
    while (i < text.size() && kPlainBytes[static_cast<unsigned char>(text[i])]) ++i;
    if (i == text.size()) break;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      std::size_t bad = 0;
      if (const std::size_t length = Utf8Character(text, i, bad); length != 0) {
        i += length;
        continue;
      }
      flush();
      out += kReplacement;
      i += bad;
      run = i;
      continue;
    }
    flush();
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        AppendHex(out, c);
    }
    ++i;
    run = i;
  }
  flush();
}

// A finite double in the shortest digits that read back the same: plain decimals while the
// point falls within 15 digits of the first, else "d.ddde+NN".
void AppendDouble(std::string& out, double value) {
  if (std::signbit(value)) {
    out += '-';
    value = -value;
  }
  if (value == 0.0) {
    out += "0.0";
    return;
  }
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                    std::chars_format::scientific);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t e = text.find('e');
  std::string digits;
  for (const char c : text.substr(0, e))
    if (c != '.') digits += c;
  const int exponent = std::atoi(text.data() + e + 1);
  const int k = static_cast<int>(digits.size());
  const int n = exponent + 1;  // digits before the decimal point
  if (k <= n && n <= 15) {
    out += digits;
    out.append(static_cast<std::size_t>(n - k), '0');
    out += ".0";
  } else if (0 < n && n <= 15) {
    out.append(digits, 0, static_cast<std::size_t>(n));
    out += '.';
    out.append(digits, static_cast<std::size_t>(n));
  } else if (-4 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out += digits;
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits, 1);
    }
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
  }
}

}  // namespace

void JsonWriter::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (!first_) out_ += ',';
  first_ = false;
}

JsonWriter& JsonWriter::Open(char bracket) {
  Separate();
  out_ += bracket;
  first_ = true;
  return *this;
}

JsonWriter& JsonWriter::Close(char bracket) {
  out_ += bracket;
  first_ = false;
  return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  Value(key);
  out_ += ':';
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::Value(std::string_view text) {
  Separate();
  out_ += '"';
  AppendEscaped(out_, text);
  out_ += '"';
  return *this;
}

JsonWriter& JsonWriter::Value(bool value) {
  Separate();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Value(std::nullptr_t) {
  Separate();
  out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::Value(double value) {
  Separate();
  if (std::isfinite(value))
    AppendDouble(out_, value);
  else
    out_ += "null";
  return *this;
}

JsonWriter& JsonWriter::Raw(std::string_view text) {
  Separate();
  out_ += text;
  return *this;
}

JsonWriter& JsonWriter::Name(std::string_view key, std::string_view name) {
  Field(key, name);
  if (IsValidUtf8(name)) return *this;
  Key(std::string(key) + "_bytes");
  Separate();
  out_ += '"';
  for (const char c : name) AppendHex(out_, static_cast<std::uint8_t>(c));
  out_ += '"';
  return *this;
}

void JsonWriter::EndLine() {
  out_ += '\n';
  first_ = true;
  afterKey_ = false;
}

}  // namespace tlm::cli
