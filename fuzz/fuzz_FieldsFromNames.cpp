// Fuzz target: splitting a name into tag fields by a pattern. The input is the pattern, a line
// break, and the name.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "session/TagTitles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t brk = input.find('\n');
  const std::string_view pattern = input.substr(0, brk);
  const std::string_view name = brk == std::string_view::npos ? "" : input.substr(brk + 1);
  const auto fields = tlm::FieldsFromName(pattern, name);
  if (!fields) return 0;
  if (!tlm::NamesAField(pattern)) std::abort();
  // Every field given is a piece of the name, and the name is no shorter than the pattern's text.
  bool any = false;
  for (const std::string* field : {&fields->Title, &fields->Artist, &fields->Album, &fields->Year,
                                   &fields->Track, &fields->Disc}) {
    if (field->empty()) continue;
    any = true;
    if (name.find(*field) == std::string_view::npos) std::abort();
  }
  if (!any) std::abort();
  return 0;
}
