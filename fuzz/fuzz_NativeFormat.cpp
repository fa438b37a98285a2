// Fuzz target: format detection from a file's first bytes, which looks at no byte past them.
#include <algorithm>
#include <cstdlib>
#include <span>

#include "formats/native/NativeFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const tlm::NativeFormat format = tlm::DetectNativeFormat(input);
  if (tlm::NativeFormatName(format).empty() != (format == tlm::NativeFormat::None)) std::abort();
  // The head decides alone: what follows it changes nothing.
  const auto head = input.first(std::min(size, tlm::kNativeFormatHeadBytes));
  if (tlm::DetectNativeFormat(head) != format) std::abort();
  return 0;
}
