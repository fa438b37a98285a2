#include "formats/native/NativeRead.h"

namespace tlm {

std::optional<NativeFile> ReadNativeFile(const std::string&) { return std::nullopt; }

}  // namespace tlm
