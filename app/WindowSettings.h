// What the main window stores in the settings and what it restores from them, without Qt.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/SettingsStore.h"

namespace tlm {

// Show commands of the window-placement record.
inline constexpr int kShowHidden = 0;
inline constexpr int kShowNormal = 1;
inline constexpr int kShowMinimized = 2;
inline constexpr int kShowMaximized = 3;

struct ScreenPoint {
  int X = -1;
  int Y = -1;
  bool operator==(const ScreenPoint&) const = default;
};

// Left, top, right, bottom in screen pixels; right and bottom lie just outside the window
// (right = x + width, bottom = y + height).
struct ScreenRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  bool operator==(const ScreenRect&) const = default;
};

// The window-placement record. On Linux: ShowCmd 1 normal, 3 maximized, 2 minimized; Flags 0;
// both positions -1,-1; NormalRect the normal geometry.
struct WindowPlacement {
  int ShowCmd = kShowNormal;
  int Flags = 0;
  ScreenPoint MinPosition;
  ScreenPoint MaxPosition;
  ScreenRect NormalRect;
  bool operator==(const WindowPlacement&) const = default;
};

enum class WindowState { Normal, Minimized, Maximized };

// The placement record of a window in the given state with the given normal geometry.
WindowPlacement MakePlacement(WindowState state, const ScreenRect& normalRect);

// The primary screen.
struct ScreenInfo {
  int Width = 0;
  int Height = 0;
  int PixelsPerInch = 96;  // logical DPI, rounded
};

// Everything SaveWindowSettings writes.
struct WindowSettings {
  WindowPlacement Placement;
  bool ApplicationMinimized = false;  // stored as ShowCmd 2 whatever the placement says
  ScreenInfo Screen;
  std::string DirectoryText;    // the directory box's own text
  std::string MaskText;         // the mask box's own text
  bool CleanTrackList = false;  // the "Clean track list" option
  bool WriteID3v2 = false;      // "Also write ID3v2 tags"
  bool TrackNumbers = false;    // "Write track numbers"
  // The width of the number prefix: 2, 3, 4, or 0 for as many digits as the files need.
  int NumberingWidth = 2;
  std::string FieldsFromNames;  // the pattern of "Fields from names" (UTF-8)
};

inline constexpr std::string_view kMainFormName = "frmMain";

// Writes, below formName, FormVersion 0, ShowCmd, Flags, PixelsPerInch, MinMaxPos with the
// screen suffix, MinMaxPos, NormPos with the screen suffix, NormPos, JvDirectoryEdit1_Text,
// Edit1_Text, CleanTrackList, WriteID3v2 and WriteTrackNumbers (0 or 1), NumberingWidth and
// FieldsFromNames, in this order when they are new.
void SaveWindowSettings(SettingsStore& store, const WindowSettings& settings,
                        std::string_view formName = kMainFormName);

// What RestoreWindowSettings decided; the window applies it before it is first shown.
struct WindowRestore {
  // Set when position and size are to be applied: the position mode becomes "designed" (no
  // centring) and the record goes to the window. ShowCmd in it is hidden.
  std::optional<WindowPlacement> Placement;
  // The window's own state; never Minimized.
  WindowState State = WindowState::Normal;
  // Minimize the whole application once the event loop runs.
  bool MinimizeApplication = false;
  // Texts to set through the boxes' change handlers, directory first; a failure while one is
  // applied is ignored and the next one still set.
  std::optional<std::string> DirectoryText;
  std::optional<std::string> MaskText;
  // Stored 1 turns an option on; anything else, or no element, leaves it off.
  bool CleanTrackList = false;
  bool WriteID3v2 = false;
  bool TrackNumbers = false;
  // 2, 3, 4 or 0 as stored; anything else, or no element, is 2.
  int NumberingWidth = 2;
  // The pattern of "Fields from names"; none when not stored (older settings).
  std::optional<std::string> FieldsFromNames;
};

// Decides the restore from the stored values, the window's current placement and the screen.
// A FormVersion below 0 (an invalid one reads as -1) restores nothing.
WindowRestore RestoreWindowSettings(const SettingsStore& store, const WindowPlacement& current,
                                    const ScreenInfo& screen,
                                    std::string_view formName = kMainFormName);

}  // namespace tlm
