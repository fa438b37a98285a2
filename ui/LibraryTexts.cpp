// The library's English texts that the window shows, marked for lupdate. The library stays
// free of Qt; the window translates these at the point of display.
#include <QtGlobal>
#include <iterator>

#include "ui/Translation.h"

namespace tlm {

namespace {

// Order matters where two patterns fit one line: the first that fits wins.
constexpr const char* kTexts[] = {
    // What the preview's marks say.
    QT_TRANSLATE_NOOP("tlm", "Will be renamed"),
    QT_TRANSLATE_NOOP("tlm", "Unchanged: the new name is the old name"),
    QT_TRANSLATE_NOOP("tlm", "Will fail: a file of this name exists already"),
    QT_TRANSLATE_NOOP("tlm", "Will fail: an earlier line of this list takes this name"),
    QT_TRANSLATE_NOOP(
        "tlm", "Will fail: the name is empty, holds \"/\" or is too long for the file system"),
    QT_TRANSLATE_NOOP("tlm", "Will fail: the title holds a NUL byte, which would cut the name"),
    QT_TRANSLATE_NOOP("tlm",
                      "Will fail: the title is empty or blank, which would leave only the "
                      "extension"),
    QT_TRANSLATE_NOOP("tlm",
                      "Will be renamed, but the name starts with \".\": the file will be hidden"),
    QT_TRANSLATE_NOOP("tlm", "Will fail: the file is not in the folder named in the Directory box"),
    QT_TRANSLATE_NOOP("tlm", "Will fail: the folder cannot be written"),
    QT_TRANSLATE_NOOP("tlm", "The ID3v1 title keeps only the first 30 characters of this title"),
    QT_TRANSLATE_NOOP("tlm", "No title: the file keeps its name"),
    QT_TRANSLATE_NOOP("tlm", "characters an ID3v1 tag cannot hold will be written as ?"),
    QT_TRANSLATE_NOOP("tlm", "players will show the ID3v2 title"),
    QT_TRANSLATE_NOOP("tlm", "duration differs: %1 in the list, %2 in the file"),
    QT_TRANSLATE_NOOP("tlm", "not MPEG audio: no tag will be written"),
    QT_TRANSLATE_NOOP("tlm", "ID3v2 tag kept: the tag is damaged"),
    QT_TRANSLATE_NOOP("tlm", "ID3v2 tag kept: frame %1 could not be kept"),
    QT_TRANSLATE_NOOP("tlm", "year kept: ID3v2.3 holds four digits"),
    // Why a rename or an undo failed, at the end of a details line.
    QT_TRANSLATE_NOOP("tlm", "target exists"),
    QT_TRANSLATE_NOOP("tlm", "name taken by an earlier entry"),
    QT_TRANSLATE_NOOP("tlm", "illegal name"),
    QT_TRANSLATE_NOOP("tlm", "NUL byte in the name"),
    QT_TRANSLATE_NOOP("tlm", "empty name"),
    QT_TRANSLATE_NOOP("tlm", "undo record not written"),
    QT_TRANSLATE_NOOP("tlm", "permission denied"),
    QT_TRANSLATE_NOOP("tlm", "file vanished"),
    QT_TRANSLATE_NOOP("tlm", "file changed since the rename"),
    QT_TRANSLATE_NOOP("tlm", "name taken"),
    QT_TRANSLATE_NOOP("tlm", "tag not restored"),
    QT_TRANSLATE_NOOP("tlm", "rename failed"),
    // A run's summary, status and messages.
    QT_TRANSLATE_NOOP("tlm", "Files processed: %1"),
    QT_TRANSLATE_NOOP("tlm", "Files renamed: %1"),
    QT_TRANSLATE_NOOP("tlm", "Done"),
    QT_TRANSLATE_NOOP("tlm", "Can not save tag to the file: %1"),
    // Why a tag was not written, after the file's name.
    QT_TRANSLATE_NOOP("tlm", "%1: not MPEG audio: no tag will be written"),
    QT_TRANSLATE_NOOP("tlm", "%1: ID3v2 tag kept: the tag is damaged"),
    QT_TRANSLATE_NOOP("tlm", "%1: ID3v2 tag kept: frame %2 could not be kept"),
    QT_TRANSLATE_NOOP("tlm", "not tagged: %1 -> %2 was not renamed"),
    // The MPEG information panel.
    QT_TRANSLATE_NOOP("tlm", "Yes"),
    QT_TRANSLATE_NOOP("tlm", "No"),
    QT_TRANSLATE_NOOP("tlm", "%1 bytes"),
    QT_TRANSLATE_NOOP("tlm", "VBR %1 kbit/s"),
    QT_TRANSLATE_NOOP("tlm", "CBR %1 kbit/s"),
    QT_TRANSLATE_NOOP("tlm", "%1 hz"),
    QT_TRANSLATE_NOOP("tlm", "The file does not exist: %1"),
    QT_TRANSLATE_NOOP("tlm", "Can not read data from the file: %1"),
    // Errors of the file system, the listing, the settings and the undo journal.
    QT_TRANSLATE_NOOP("tlm", "File not found"),
    QT_TRANSLATE_NOOP("tlm", "Invalid filename"),
    QT_TRANSLATE_NOOP("tlm", "Too many open files"),
    QT_TRANSLATE_NOOP("tlm", "File access denied"),
    QT_TRANSLATE_NOOP("tlm", "Read beyond end of file"),
    QT_TRANSLATE_NOOP("tlm", "Disk full"),
    QT_TRANSLATE_NOOP("tlm", "Invalid numeric input"),
    QT_TRANSLATE_NOOP("tlm", "I/O error %1"),
    QT_TRANSLATE_NOOP("tlm", "Invalid file name - %1"),
    QT_TRANSLATE_NOOP("tlm", "Unknown error"),
    QT_TRANSLATE_NOOP("tlm", "Can not read the settings file \"%1\": %2"),
    QT_TRANSLATE_NOOP("tlm", "Can not write the settings file \"%1\": %2"),
    QT_TRANSLATE_NOOP("tlm", "not a regular file"),
    QT_TRANSLATE_NOOP("tlm", "larger than %1 MiB"),
    QT_TRANSLATE_NOOP("tlm", "Invalid element name \"%1\""),
    QT_TRANSLATE_NOOP("tlm", "line %1: %2"),
    QT_TRANSLATE_NOOP("tlm", "There is no rename to undo in %1"),
    QT_TRANSLATE_NOOP("tlm", "Can not read the undo journal %1"),
    QT_TRANSLATE_NOOP("tlm", "The undo journal %1 is damaged; nothing was undone"),
    QT_TRANSLATE_NOOP("tlm",
                      "The undo journal belongs to files that no longer exist; nothing was undone"),
    QT_TRANSLATE_NOOP("tlm", "the folder %1 does not exist"),
    QT_TRANSLATE_NOOP("tlm", "cannot create %1"),
    QT_TRANSLATE_NOOP("tlm", "cannot write %1: %2"),
    QT_TRANSLATE_NOOP("tlm", "cannot write %1"),
    QT_TRANSLATE_NOOP("tlm", "another rename or undo of %1 is running"),
    QT_TRANSLATE_NOOP("tlm", "the folder %1 cannot be read"),
};

}  // namespace

// std::begin and std::end take the bounds from the array itself, so the span's length follows the
// table as entries are added or removed. QT_TRANSLATE_NOOP yields its source text unchanged, so
// each element is the English string literal itself, and the pointers stay valid for the program's
// life. The macro's only other effect is that lupdate collects each text under the context "tlm".
// The window then looks the translation up by this same English text and context when it shows the
// text.
std::span<const char* const> LibraryTexts() { return {std::begin(kTexts), std::end(kTexts)}; }

}  // namespace tlm
