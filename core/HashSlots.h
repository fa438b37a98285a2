// The slots of an open-addressing hash table whose keys the caller keeps, by id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace tlm {

// Each 8-byte slot holds the high half of a key's hash and the key's id + 1 (0: empty), so that
// a table for 100,000 names stays small enough to build at every keystroke. Ids are given out in
// order from 0; the load stays at or below one half.
class HashSlots {
 public:
  // Empties the table and makes room for `count` ids.
  void Reset(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
  }

  // The id of the key that `matches(id)` accepts among those with this hash.
  template <class Matches>
  std::optional<std::uint32_t> Find(std::size_t hash, Matches matches) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint32_t fragment = Fragment(hash);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.id == 0) return std::nullopt;
      if (slot.fragment == fragment && matches(slot.id - 1)) return slot.id - 1;
    }
  }

  // The id of the key that `matches` accepts, or, with true, `next` entered for a new key; next
  // is the number of ids entered so far, whose hashes hashOf(id) gives when the table grows.
  template <class Matches, class HashOf>
  std::pair<std::uint32_t, bool> FindOrAdd(std::size_t hash, Matches matches, std::uint32_t next,
                                           HashOf hashOf) {
    if ((std::size_t{next} + 1) * 2 > slots_.size()) Grow(std::size_t{next} + 1, next, hashOf);
    const std::uint32_t fragment = Fragment(hash);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.id == 0) {
        slot = {fragment, next + 1};
        return {next, true};
      }
      if (slot.fragment == fragment && matches(slot.id - 1)) return {slot.id - 1, false};
    }
  }

  // Asks for the slot a hash starts at to be fetched ahead of its use.
  void Prefetch(std::size_t hash) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & mask_]);
  }

 private:
  struct Slot {
    std::uint32_t fragment = 0;
    std::uint32_t id = 0;
  };

  static std::uint32_t Fragment(std::size_t hash) {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
  }

  // Room for `count` ids, with the `present` ids entered so far placed again.
  template <class HashOf>
  void Grow(std::size_t count, std::uint32_t present, HashOf hashOf) {
    Reset(count * 2);
    for (std::uint32_t id = 0; id < present; ++id) {
      const std::size_t hash = hashOf(id);
      std::size_t i = hash & mask_;
      while (slots_[i].id != 0) i = (i + 1) & mask_;
      slots_[i] = {Fragment(hash), id + 1};
    }
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
};

}  // namespace tlm
