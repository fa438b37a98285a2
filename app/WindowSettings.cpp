// Saving the main window's placement and texts, and deciding what of them to restore.
#include "app/WindowSettings.h"

#include <cstdint>

#include "platform/Text.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace tlm {

namespace {

// Joins the form name and the value name with one backslash, so "frmMain" and "NormPos" give
// "frmMain\NormPos"; every key in this file is built this way.
std::string Path(std::string_view formName, std::string_view name) {
  return std::string(formName) + "\\" + std::string(name);
}

// "(1024x768)", which the store's name rule turns into "_1024x768_".
std::string ScreenSuffix(const ScreenInfo& screen) {
  return "(" + std::to_string(screen.Width) + "x" + std::to_string(screen.Height) + ")";
}

// Comma-separated with no blanks, for example "10,20,810,620"; FourNumbersOf reads this form back.
std::string FourNumbers(int a, int b, int c, int d) {
  return std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
         std::to_string(d);
}

std::optional<int> ParseInt(std::string_view text) {
  const auto value = ParseInteger(text);
  // A value outside the 32-bit range counts as missing rather than being narrowed to a wrong
  // number.
  if (!value || *value < INT32_MIN || *value > INT32_MAX) return std::nullopt;
  return static_cast<int>(*value);
}

// The first four numbers of a text whose numbers are separated by commas or blanks; a missing
// or invalid number is empty.
std::array<std::optional<int>, 4> FourNumbersOf(std::string_view text) {
  std::array<std::optional<int>, 4> numbers;
  const auto isSeparator = [](char c) { return c == ',' || c == ' ' || c == '\t'; };
  std::size_t pos = 0;
  // Each slot skips separators and then takes the run up to the next one, so "1,,2" fills the
  // first two slots. Fewer than four numbers leave the rest empty, and anything after the fourth
  // is ignored.
  for (auto& number : numbers) {
    while (pos < text.size() && isSeparator(text[pos])) ++pos;
    const std::size_t start = pos;
    while (pos < text.size() && !isSeparator(text[pos])) ++pos;
    // A run that does not parse still uses up its slot, so "1,x,3,4" gives 1, empty, 3, 4.
    if (pos > start) number = ParseInt(text.substr(start, pos - start));
  }
  return numbers;
}

// The suffixed element when it exists, else the plain one.
std::string ReadPlacementText(const SettingsStore& store, std::string_view formName,
                              std::string_view name, const ScreenInfo& screen) {
  const std::string suffixed = Path(formName, std::string(name) + ScreenSuffix(screen));
  // ValueStored tells an absent key from an empty one, so a suffixed key stored empty is returned
  // and does not fall back to the plain key.
  if (store.ValueStored(suffixed)) return store.ReadString(suffixed, "");
  return store.ReadString(Path(formName, name), "");
}

}  // namespace

// Minimized and maximized map to their show commands and every other state to normal; Flags and
// both positions keep their defaults, 0 and -1,-1.
WindowPlacement MakePlacement(WindowState state, const ScreenRect& normalRect) {
  WindowPlacement placement;
  placement.ShowCmd = state == WindowState::Maximized   ? kShowMaximized
                      : state == WindowState::Minimized ? kShowMinimized
                                                        : kShowNormal;
  placement.NormalRect = normalRect;
  return placement;
}

void SaveWindowSettings(SettingsStore& store, const WindowSettings& settings,
                        std::string_view formName) {
  const WindowPlacement& p = settings.Placement;
  const std::string suffix = ScreenSuffix(settings.Screen);
  const std::string minMax =
      FourNumbers(p.MinPosition.X, p.MinPosition.Y, p.MaxPosition.X, p.MaxPosition.Y);
  const std::string norm =
      FourNumbers(p.NormalRect.Left, p.NormalRect.Top, p.NormalRect.Right, p.NormalRect.Bottom);
  store.WriteInteger(Path(formName, "FormVersion"), 0);
  // A minimized application is stored as kShowMinimized whatever the placement says, which restore
  // turns into MinimizeApplication.
  store.WriteInteger(Path(formName, "ShowCmd"),
                     settings.ApplicationMinimized ? kShowMinimized : p.ShowCmd);
  store.WriteInteger(Path(formName, "Flags"), p.Flags);
  store.WriteInteger(Path(formName, "PixelsPerInch"), settings.Screen.PixelsPerInch);
  // Each position goes both under the screen-suffixed key and the plain key, so a later start on
  // the same screen size reads the suffixed one and any other size falls back to the latest plain
  // one.
  store.WriteString(Path(formName, "MinMaxPos" + suffix), minMax);
  store.WriteString(Path(formName, "MinMaxPos"), minMax);
  store.WriteString(Path(formName, "NormPos" + suffix), norm);
  store.WriteString(Path(formName, "NormPos"), norm);
  store.WriteString(Path(formName, "JvDirectoryEdit1_Text"), settings.DirectoryText);
  store.WriteString(Path(formName, "Edit1_Text"), settings.MaskText);
  store.WriteInteger(Path(formName, "CleanTrackList"), settings.CleanTrackList ? 1 : 0);
  store.WriteInteger(Path(formName, "WriteID3v2"), settings.WriteID3v2 ? 1 : 0);
  store.WriteInteger(Path(formName, "WriteTrackNumbers"), settings.TrackNumbers ? 1 : 0);
  store.WriteInteger(Path(formName, "NumberingWidth"), settings.NumberingWidth);
  store.WriteString(Path(formName, "FieldsFromNames"), settings.FieldsFromNames);
}

WindowRestore RestoreWindowSettings(const SettingsStore& store, const WindowPlacement& current,
                                    const ScreenInfo& screen, std::string_view formName) {
  WindowRestore restore;
  // A FormVersion below 0 returns the default restore: no placement, normal state, no texts, all
  // options off, width 2.
  if (store.ReadInteger(Path(formName, "FormVersion"), 0) < 0) return restore;

  // The record starts from the current placement, so any part that is not stored keeps the
  // window's own value.
  WindowPlacement placement = current;
  placement.ShowCmd = kShowHidden;  // the window is not visible yet
  placement.Flags = store.ReadInteger(Path(formName, "Flags"), current.Flags);
  const std::string minMax = ReadPlacementText(store, formName, "MinMaxPos", screen);
  if (!minMax.empty()) {
    const auto n = FourNumbersOf(minMax);
    // Missing numbers here become 0, unlike the normal rectangle, which is applied only as a
    // whole.
    placement.MinPosition = {n[0].value_or(0), n[1].value_or(0)};
    placement.MaxPosition = {n[2].value_or(0), n[3].value_or(0)};
  }
  const std::string norm = ReadPlacementText(store, formName, "NormPos", screen);
  bool normValid = true;
  if (!norm.empty()) {
    const auto n = FourNumbersOf(norm);
    // A rectangle with a missing or broken number is not applied at all.
    normValid = n[0] && n[1] && n[2] && n[3];
    if (normValid) placement.NormalRect = {*n[0], *n[1], *n[2], *n[3]};
  }
  // The placement is applied only when at least one position text exists, the rectangle has all
  // four numbers, the stored DPI equals the screen's (a missing DPI counts as equal) and the width
  // is positive. For example, NormPos "10,20,10,300" has Left equal to Right, so nothing is
  // applied.
  if ((!minMax.empty() || !norm.empty()) && normValid &&
      store.ReadInteger(Path(formName, "PixelsPerInch"), screen.PixelsPerInch) ==
          screen.PixelsPerInch &&
      placement.NormalRect.Left < placement.NormalRect.Right)
    restore.Placement = placement;

  // 2, 6 and 7 minimize the application and 3 maximizes the window; a missing key (0), 1 and any
  // other value leave the window normal.
  switch (store.ReadInteger(Path(formName, "ShowCmd"), 0)) {
    case 2:
    case 6:
    case 7:
      restore.MinimizeApplication = true;
      break;
    case 3:
      restore.State = WindowState::Maximized;
      break;
    default:
      break;
  }

  // A text is set only when its key exists, so a text stored empty clears its box while an absent
  // one leaves the box alone.
  const std::string directoryPath = Path(formName, "JvDirectoryEdit1_Text");
  if (store.ValueStored(directoryPath)) restore.DirectoryText = store.ReadString(directoryPath, "");
  const std::string maskPath = Path(formName, "Edit1_Text");
  if (store.ValueStored(maskPath)) restore.MaskText = store.ReadString(maskPath, "");
  const std::string patternPath = Path(formName, "FieldsFromNames");
  if (store.ValueStored(patternPath)) restore.FieldsFromNames = store.ReadString(patternPath, "");
  restore.CleanTrackList = store.ReadInteger(Path(formName, "CleanTrackList"), 0) == 1;
  restore.WriteID3v2 = store.ReadInteger(Path(formName, "WriteID3v2"), 0) == 1;
  restore.TrackNumbers = store.ReadInteger(Path(formName, "WriteTrackNumbers"), 0) == 1;
  const int width = store.ReadInteger(Path(formName, "NumberingWidth"), 2);
  // Any other stored value, including a broken one, leaves the default of 2.
  if (width == 0 || width == 3 || width == 4) restore.NumberingWidth = width;
  return restore;
}

}  // namespace tlm
