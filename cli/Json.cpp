// JSON Lines output.
#include "cli/Json.h"

#include "platform/Text.h"

namespace tlm::cli {

std::string JsonLine(const Json& object) {
  return object.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

void PutName(Json& object, const std::string& key, std::string_view name) {
  object[key] = std::string(name);
  if (IsValidUtf8(name)) return;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(name.size() * 2);
  for (const char c : name) {
    const auto b = static_cast<unsigned char>(c);
    hex += kHex[b >> 4];
    hex += kHex[b & 15];
  }
  object[key + "_bytes"] = hex;
}

}  // namespace tlm::cli
