// The ID3v2 tag at the start of a file as bytes: reading it, and putting other bytes in its
// place while the audio after it moves by the difference.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tlm {

class File;
class FileSnapshot;

// The bytes at the start of the file that a tag write replaces: the whole ID3v2 tag there
// (header, frames, padding and footer), empty when the file does not start with one. Empty
// (the optional) when they cannot be read, or when the tag is damaged: its header does not
// parse or its size passes the end of the file.
std::optional<std::vector<std::uint8_t>> ReadID3v2Head(const File& file);
std::optional<std::vector<std::uint8_t>> ReadID3v2Head(const FileSnapshot& file);

// The length of the tag that starts the file now: 0 without one; empty as above.
std::optional<std::uint64_t> ID3v2HeadLength(const File& file);
std::optional<std::uint64_t> ID3v2HeadLength(const FileSnapshot& file);

// Where a move of a file's audio stands, told before each step so that whatever stops the
// process, the move can be taken back from the last step told (the undo journal keeps it). A
// growth moves the audio up in pieces no longer than the growth, from the end down, so that a
// piece's source and destination never overlap and a piece moved again gives the same bytes;
// a shrink moves it back down, from the front. A step told false is not taken: the move stops
// there and the file stays as the log describes it.
class HeadMoveLog {
 public:
  virtual ~HeadMoveLog() = default;
  // Before a file of `size` bytes grows: its first oldLength bytes give way to newLength.
  virtual bool Growing(std::uint64_t oldLength, std::uint64_t newLength, std::uint64_t size) = 0;
  // Before the bytes from `from` up to the old end take their place higher up: what lies below
  // `from` is still where it was.
  virtual bool Moving(std::uint64_t from) = 0;
  // Every byte after the old head has moved; the new head is written next.
  virtual bool HeadNext() = 0;
  // Before a shrink back to `size` bytes by `growth` starts at `done`, and before each further
  // piece: the bytes below `done` are back in place (the head aside, which is written last),
  // and those from done + growth on still wait to move down.
  virtual bool ShrinkStarted(std::uint64_t growth, std::uint64_t size, std::uint64_t done) = 0;
  virtual bool Shrunk(std::uint64_t done) = 0;
};

// Makes the file's first `oldLength` bytes become `head`, moving the rest of the file by the
// difference. A file that cannot grow is left as it was; a growth that fails on the way is taken
// back as far as the log lets it. With a log, a growth moves in pieces no longer than itself.
bool ReplaceHead(File& file, std::uint64_t oldLength, std::span<const std::uint8_t> head,
                 HeadMoveLog* log = nullptr);

// Takes back a growth of `growth` bytes (or finishes taking it back): the bytes from
// done + growth on move down to `done`, the file starts with `head` again and is cut to `size`.
// Every step may be taken again after a stop: from the point the log was last told, the same
// call gives the same file.
bool ShrinkBack(File& file, std::span<const std::uint8_t> head, std::uint64_t growth,
                std::uint64_t size, std::uint64_t done, HeadMoveLog* log = nullptr);

// Makes the file start with `head` (as ReadID3v2Head gave it) in place of the tag that starts it
// now, moving what follows back to where it was.
bool RestoreID3v2Head(File& file, std::span<const std::uint8_t> head, HeadMoveLog* log = nullptr);

}  // namespace tlm
