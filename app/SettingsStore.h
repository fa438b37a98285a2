// The settings store: "tlm.xml" read once at start, values kept in memory, written at the end.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/SettingsXml.h"

namespace tlm {

inline constexpr char kSettingsFileName[] = "tlm.xml";
// A settings file is a few kilobytes; a larger one is refused rather than read.
inline constexpr std::size_t kMaxSettingsBytes = 1u << 20;

// What decides where the settings and the undo state are kept.
struct SettingsEnvironment {
  std::string SettingsOverride;  // TALLOWMERE_SETTINGS, made absolute from the start directory
  std::string XdgConfigHome;     // XDG_CONFIG_HOME
  std::string Home;              // HOME, else the user's home from the password database
  std::string XdgStateHome;      // XDG_STATE_HOME
  // The process's environment; startDirectory is the absolute folder the program started in.
  static SettingsEnvironment FromProcess(const std::string& startDirectory);
};

// The settings file's full path. TALLOWMERE_SETTINGS, when set and not empty, names it;
// otherwise "tlm.xml" in the program file's folder when such a file exists there (portable
// mode), else $XDG_CONFIG_HOME/tallowmere/tlm.xml (an unset, empty or relative XDG_CONFIG_HOME
// means ~/.config). The program never creates a file in its own folder.
std::string SettingsFilePath(const std::string& programFolder,
                             const SettingsEnvironment& environment);

// The folder of the undo state: beside the settings file when TALLOWMERE_SETTINGS names it or
// in portable mode, else $XDG_STATE_HOME/tallowmere (unset, empty or relative means
// ~/.local/state).
std::string StateFolderPath(const std::string& programFolder,
                            const SettingsEnvironment& environment);

// An in-memory element tree bound to one file. Values are addressed by paths of element names
// separated by "\" below the root ("frmMain\ShowCmd"); empty segments are ignored, and every
// character of a name other than A-Z, a-z, 0-9, "-", ".", ":" and "_" becomes "_". A name
// holding white space is refused with SettingsError.
//
// Errors: Load and Flush throw SettingsError; its what() is the message for the error box
// (the file's path and the reader's or the system's message, without a final "."). After a
// failed Load the store keeps an empty tree and Flush leaves the file untouched. Nothing is
// written by the destructor: the owner calls Flush once at the end.
class SettingsStore {
 public:
  explicit SettingsStore(std::string fileName) : fileName_(std::move(fileName)) {}

  // Reads and parses the file, replacing the tree. A missing file gives an empty
  // "Configuration" root and is no error; a file that exists but cannot be read or parsed
  // throws. A file without the owner's write permission, or that this process may not write,
  // is read-only: values are read, never written.
  void Load();

  // Writes the whole tree unless the file is read-only or Load failed: into a temporary file
  // in the same folder (created when missing), synced, then renamed over the file, so the
  // old file stays whole until the new one is complete. An existing file keeps its mode; a
  // symbolic link is followed and its target replaced.
  void Flush();

  bool ReadOnly() const { return readOnly_; }

  bool ValueStored(std::string_view path) const;
  // The text as a 64-bit decimal integer narrowed to 32 bits; -1 when it is not one (empty
  // included); the default when there is no such element.
  int ReadInteger(std::string_view path, int defaultValue) const;
  std::string ReadString(std::string_view path, std::string_view defaultValue) const;
  // Both do nothing on a read-only file; missing elements are appended to their parents.
  void WriteInteger(std::string_view path, int value);
  void WriteString(std::string_view path, std::string_view value);

  const XmlDocument& Document() const { return document_; }

 private:
  const XmlElement* Find(std::string_view path) const;
  XmlElement& FindOrCreate(std::string_view path);

  std::string fileName_;
  XmlDocument document_;
  bool readOnly_ = false;
  bool loadFailed_ = false;
};

}  // namespace tlm
