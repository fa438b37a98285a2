// The JSON writer of tlm against a real JSON library: the same text for the same values, valid
// UTF-8 for any bytes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "cli/Json.h"

namespace tlm::cli {
namespace {

using Reference = nlohmann::ordered_json;

// Compact output, non-ASCII written as UTF-8, and invalid UTF-8 replaced with U+FFFD, the form
// JsonWriter is expected to match.
std::string ReferenceText(const Reference& value) {
  return value.dump(-1, ' ', false, Reference::error_handler_t::replace);
}

template <typename T>
std::string Written(const T& value) {
  std::string out;
  // Writes one value into a fresh string.
  JsonWriter(out).Value(value);
  return out;
}

TEST(JsonWriter, StringsAsTheReferenceWritesThem) {
  using namespace std::string_literals;
  // Control characters, valid UTF-8 of each length and the usual kinds of invalid UTF-8: stray
  // continuations, overlong forms, surrogates, values out of range and cut-off sequences.
  const std::vector<std::string> texts = {
      "",
      "plain ASCII",
      "quote \" backslash \\ slash /",
      "\b\f\n\r\t"s,
      "\x01\x1f\x7f"s + '\0',
      "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x8E\xB5",  // 2, 3 and 4 bytes
      "Caf\xE9.mp3",                                      // ISO-8859-1 byte
      "\x80\xBF lone continuations",
      "\xC0\xAF overlong, \xE0\x80\x80 overlong",
      "\xED\xA0\x80 surrogate",
      "\xF4\x90\x80\x80 beyond U+10FFFF, \xF5\xFF",
      "cut \xE2\x82",
      "cut \xE2\x82X in the middle",
      "\xF0\x9F\x8E",
  };
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    const std::string written = Written(text);
    EXPECT_EQ(written, ReferenceText(Reference(text)));
    EXPECT_TRUE(nlohmann::json::accept(written));  // strict about UTF-8
  }
}

TEST(JsonWriter, NumbersAsTheReferenceWritesThem) {
  std::vector<double> doubles = {0.0,     -0.0,   250.0, 0.125,     -2.5,     1e15,
                                 1e16,    1e20,   1e-4,  1e-5,      1.5e-7,   123456.789,
                                 1.0 / 3, 2e-308, 1e308, 4.94e-324, 9.007e15, 100000000000000000.0};
  // Durations as tlm info rounds them: seconds with three decimals.
  for (int ms = 0; ms < 4'000'000; ms += 997)
    doubles.push_back(std::round(ms / 1000.0 * 1000.0) / 1000.0);
  for (const double value : doubles) {
    SCOPED_TRACE(value);
    EXPECT_EQ(Written(value), ReferenceText(Reference(value)));
  }
  // NaN has no JSON form and is written as null.
  EXPECT_EQ(Written(std::numeric_limits<double>::quiet_NaN()), "null");
  EXPECT_EQ(Written(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(Written(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
  EXPECT_EQ(Written(std::uint8_t{255}), "255");
  EXPECT_EQ(Written(std::int32_t{-7}), "-7");
}

TEST(JsonWriter, NestedLinesWithNamesThatAreNotUtf8) {
  std::string out;
  JsonWriter json(out);
  // Name writes a string field and, when it is not valid UTF-8, an extra field with its bytes in
  // hex: old gets old_bytes, while new, being valid UTF-8, gets none.
  json.BeginObject().Field("index", 3).Name("old", "Caf\xE9.mp3").Name("new", "Caf\xC3\xA9.mp3");
  // An empty optional is written as null.
  json.Field("reason", std::optional<std::string_view>()).Key("warnings").BeginArray();
  json.Value("a").Value("b").EndArray().Key("empty").BeginArray().EndArray();
  json.Key("inner").BeginObject().Field("ok", true).Field("n", 1.5).EndObject();
  // EndLine ends each top-level object with a newline, giving one JSON object per line.
  json.Field("tag", std::optional<std::string_view>("saved")).EndObject().EndLine();
  json.BeginObject().Key("summary").BeginObject().Field("processed", 1).EndObject().EndObject();
  json.EndLine();

  // ordered_json keeps keys in insertion order, matching the order the writer emitted them.
  Reference first;
  first["index"] = 3;
  first["old"] = "Caf\xE9.mp3";
  first["old_bytes"] = "436166e92e6d7033";
  first["new"] = "Caf\xC3\xA9.mp3";
  first["reason"] = nullptr;
  first["warnings"] = {"a", "b"};
  first["empty"] = Reference::array();
  first["inner"] = {{"ok", true}, {"n", 1.5}};
  first["tag"] = "saved";
  const Reference second = {{"summary", {{"processed", 1}}}};
  EXPECT_EQ(out, ReferenceText(first) + "\n" + ReferenceText(second) + "\n");
}

}  // namespace
}  // namespace tlm::cli
