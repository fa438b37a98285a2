// JSON Lines output, written straight into a text: keys in the order they are written, no
// spaces, always valid UTF-8.
#pragma once

#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace tlm::cli {

// Appends JSON to a text. Commas come by themselves: each value after the first in an object
// or array gets one. The caller writes a well-formed sequence (a key before each value in an
// object, every container closed).
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& BeginObject() { return Open('{'); }
  JsonWriter& EndObject() { return Close('}'); }
  JsonWriter& BeginArray() { return Open('['); }
  JsonWriter& EndArray() { return Close(']'); }
  JsonWriter& Key(std::string_view key);

  // A byte of a text that is not UTF-8 becomes U+FFFD.
  JsonWriter& Value(std::string_view text);
  JsonWriter& Value(const char* text) { return Value(std::string_view(text)); }
  JsonWriter& Value(const std::string& text) { return Value(std::string_view(text)); }
  JsonWriter& Value(bool value);
  JsonWriter& Value(std::nullptr_t);
  // The text, or null for none.
  JsonWriter& Value(const std::optional<std::string_view>& text) {
    return text ? Value(*text) : Value(nullptr);
  }
  template <std::integral T>
  requires(!std::same_as<T, bool>) JsonWriter& Value(T value) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
    return Raw(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
  }
  // The shortest text that reads back as the same double, always with a fraction or an
  // exponent ("250.0", "0.125", "1e+20"); not a number and infinities are null.
  JsonWriter& Value(double value);

  template <typename T>
  JsonWriter& Field(std::string_view key, const T& value) {
    Key(key);
    return Value(value);
  }

  // Sets key to the name; a name that is not valid UTF-8 also gets key + "_bytes", its bytes
  // as lower-case hex, so that scripts can still reach the file.
  JsonWriter& Name(std::string_view key, std::string_view name);

  // Ends the line of one top-level value.
  void EndLine();

 private:
  JsonWriter& Open(char bracket);
  JsonWriter& Close(char bracket);
  // Writes a value's text as it stands.
  JsonWriter& Raw(std::string_view text);
  // Writes the comma a value or key needs before it.
  void Separate();

  std::string& out_;
  bool first_ = true;      // nothing written yet in the open container
  bool afterKey_ = false;  // the next value belongs to the key just written
};

}  // namespace tlm::cli
