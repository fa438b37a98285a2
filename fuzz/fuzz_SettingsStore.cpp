// Fuzz target: the settings file reader, and the writer on whatever the reader accepts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCommon.h"
#include "app/SettingsStore.h"
#include "app/SettingsXml.h"
#include "app/WindowSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // What the writer makes of an accepted file must read back and write the same bytes again.
  std::optional<std::string> written;
  try {
    written = tlm::WriteSettingsXml(tlm::ParseSettingsXml(bytes));
  } catch (const tlm::SettingsError&) {
  }
  if (written) {
    try {
      if (tlm::WriteSettingsXml(tlm::ParseSettingsXml(*written)) != *written) std::abort();
    } catch (const tlm::SettingsError&) {
      std::abort();
    }
  }

  // The store on the same bytes as a file, and the restore decisions on what it read.
  tlm::fuzz::InputFile input(data, size);
  tlm::SettingsStore store(input.Path());
  try {
    store.Load();
  } catch (const tlm::SettingsError&) {
    return 0;
  }
  const tlm::WindowRestore restore = tlm::RestoreWindowSettings(
      store, tlm::MakePlacement(tlm::WindowState::Normal, {0, 0, 800, 599}), {1024, 768, 96});
  (void)restore;
  return 0;
}
