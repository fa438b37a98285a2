// Fuzz target: reading titles files (CUE sheets, playlists, text) and the durations they give.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/RenamePlan.h"
#include "core/TitleSources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tlm::TitleSource source = tlm::ReadTitleSource(bytes);
  switch (source.Kind) {
    case tlm::TitleSourceKind::Text:
    case tlm::TitleSourceKind::PathsOnly:
      if (!source.Durations.empty() || !source.Performers.empty()) std::abort();
      break;
    case tlm::TitleSourceKind::CueSheet:
      if (source.Performers.size() != source.Durations.size()) std::abort();
      [[fallthrough]];
    case tlm::TitleSourceKind::Playlist: {
      // One duration per title line, each a real length.
      if (tlm::SplitTitleLineViews(source.Text).size() != source.Durations.size()) std::abort();
      for (const auto& seconds : source.Durations)
        if (seconds && (!std::isfinite(*seconds) || *seconds <= 0)) std::abort();
      break;
    }
  }
  return 0;
}
