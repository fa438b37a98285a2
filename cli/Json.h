// JSON Lines output: objects with keys in insertion order, always valid UTF-8.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace tlm::cli {

using Json = nlohmann::ordered_json;

// The object as one line ending in "\n". A byte of a text that is not UTF-8 becomes U+FFFD.
std::string JsonLine(const Json& object);

// Sets key to the name; a name that is not valid UTF-8 also gets key + "_bytes", its bytes as
// lower-case hex, so that scripts can still reach the file.
void PutName(Json& object, const std::string& key, std::string_view name);

}  // namespace tlm::cli
