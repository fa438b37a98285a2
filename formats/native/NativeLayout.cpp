/*
 * Walks stored tag structures and checks each length they claim against its parent's bounds before
 * use: the MP4 atom tree down to the ilst items, a Vorbis comment held in memory, and the chain of
 * FLAC metadata blocks. A length past its parent, or a failed read, yields an empty optional
 * rather than a partial result.
 */
#include "formats/native/NativeLayout.h"

#include <algorithm>
#include <array>

namespace tlm {

namespace {

std::uint32_t Le32(std::span<const std::uint8_t> b) {
  return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
         std::uint32_t{b[3]} << 24;
}

std::uint32_t Be32(std::span<const std::uint8_t> b) {
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

struct Atom {
  std::string Name;
  std::uint64_t Start = 0, Body = 0, End = 0;  // the header's start, the body's, the end
};

// The atom whose header starts at pos, within [pos, end).
std::optional<Atom> AtomAt(const ReadBytes& read, std::uint64_t pos, std::uint64_t end) {
  std::array<std::uint8_t, 16> header{};
  // Only the first eight bytes are read here; callers keep pos below end, so the subtraction
  // cannot wrap.
  if (end - pos < 8 || !read(pos, std::span(header).first(8))) return std::nullopt;
  Atom atom{std::string(header.begin() + 4, header.begin() + 8), pos, pos + 8, 0};
  std::uint64_t size = Be32(header);
  if (size == 1) {  // a 64-bit size follows
    if (end - pos < 16 || !read(pos + 8, std::span(header).subspan(8, 8))) return std::nullopt;
    // Example: halves of 0 and 0x20 give a size of 32, with the body 16 bytes in.
    size = std::uint64_t{Be32(std::span(header).subspan(8))} << 32 |
           Be32(std::span(header).subspan(12));
    atom.Body = pos + 16;
  } else if (size == 0) {  // to the end
    size = end - pos;
  }
  // A size shorter than its own header or past the parent's end is damage; as a valid size is at
  // least 8, End lies past pos and every walk over atoms advances.
  if (size < atom.Body - pos || size > end - pos) return std::nullopt;
  atom.End = pos + size;
  return atom;
}

// The child of [from, end) with the name; none when there is none, empty when damaged.
std::optional<std::optional<Atom>> ChildNamed(const ReadBytes& read, std::uint64_t from,
                                              std::uint64_t end, std::string_view name) {
  for (std::uint64_t pos = from; pos < end;) {
    const auto atom = AtomAt(read, pos, end);
    if (!atom) return std::nullopt;
    if (atom->Name == name) return atom;
    pos = atom->End;
  }
  return std::optional<Atom>();
}

}  // namespace

std::optional<std::vector<MP4Item>> MP4ListItems(const ReadBytes& read, std::uint64_t size) {
  std::uint64_t from = 0, end = size;
  constexpr std::uint64_t kMetaVersion = 4;  // meta's version and flags before its children
  for (const std::string_view name : {"moov", "udta", "meta", "ilst"}) {
    const auto child = ChildNamed(read, from, end, name);
    if (!child) return std::nullopt;
    // A missing level at any depth, such as no udta, means no list and gives an empty vector, not
    // failure.
    if (!*child) return std::vector<MP4Item>{};
    from = (*child)->Body + (name == "meta" ? kMetaVersion : 0);
    end = (*child)->End;
    if (from > end) return std::nullopt;
  }
  std::vector<MP4Item> items;
  for (std::uint64_t pos = from; pos < end;) {
    const auto atom = AtomAt(read, pos, end);
    // Items over 1 GiB are taken as damage before a buffer is allocated for them.
    if (!atom || atom->End - atom->Start > (std::uint64_t{1} << 30)) return std::nullopt;
    MP4Item item{atom->Name,
                 std::vector<std::uint8_t>(static_cast<std::size_t>(atom->End - atom->Start))};
    if (!read(atom->Start, item.Bytes)) return std::nullopt;
    items.push_back(std::move(item));
    pos = atom->End;
  }
  return items;
}

std::optional<VorbisComment> ParseVorbisComment(std::span<const std::uint8_t> bytes) {
  std::size_t pos = 0;
  const auto take = [&](std::size_t count) -> std::optional<std::span<const std::uint8_t>> {
    if (bytes.size() - pos < count) return std::nullopt;
    const auto part = bytes.subspan(pos, count);
    pos += count;
    return part;
  };
  const auto length = [&]() -> std::optional<std::uint32_t> {
    const auto field = take(4);
    if (!field) return std::nullopt;
    return Le32(*field);
  };
  VorbisComment comment;
  const auto vendorLength = length();
  // Each step runs only if the one before succeeded, so a failure anywhere leaves count empty and
  // the check below returns.
  const auto vendor = vendorLength ? take(*vendorLength) : std::nullopt;
  const auto count = vendor ? length() : std::nullopt;
  // Each entry takes four bytes at the least: a count beyond that is false.
  if (!count || *count > (bytes.size() - pos) / 4) return std::nullopt;
  // The spans point into the given bytes and are valid only while those live. With 40 bytes left a
  // count of 10 passes and 11 does not, which also bounds the reserve.
  comment.Vendor = *vendor;
  comment.Entries.reserve(*count);
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto entryLength = length();
    const auto entry = entryLength ? take(*entryLength) : std::nullopt;
    if (!entry) return std::nullopt;
    comment.Entries.push_back(*entry);
  }
  return comment;
}

std::string VorbisEntryName(std::span<const std::uint8_t> entry) {
  const auto end = std::find(entry.begin(), entry.end(), std::uint8_t{'='});
  std::string name(entry.begin(), end);
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

std::optional<std::vector<FLACBlock>> FLACMetadataBlocks(const ReadBytes& read,
                                                         std::uint64_t size) {
  std::array<std::uint8_t, 4> field{};
  constexpr std::array<std::uint8_t, 4> kMark{'f', 'L', 'a', 'C'};
  if (size < field.size() || !read(0, field) || field != kMark) return std::nullopt;
  std::vector<FLACBlock> blocks;
  std::uint64_t pos = field.size();
  bool last = false;
  while (!last) {
    if (size - pos < field.size() || !read(pos, field)) return std::nullopt;
    // Bit 7 of the first byte marks the last block, its low seven bits the type, and three
    // big-endian bytes the length: 0x84 0x00 0x00 0x28 is a last Vorbis comment block of 40 bytes.
    last = (field[0] & 0x80) != 0;
    FLACBlock block;
    block.Type = field[0] & 0x7F;
    block.Length = std::uint32_t{field[1]} << 16 | std::uint32_t{field[2]} << 8 | field[3];
    block.Offset = pos + field.size();
    if (size - block.Offset < block.Length) return std::nullopt;
    blocks.push_back(block);
    // The loop ends only at the block marked last; each block moves pos on by at least four bytes,
    // so a chain without that mark fails the size check.
    pos = block.Offset + block.Length;
  }
  return blocks;
}

}  // namespace tlm
