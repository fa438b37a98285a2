// A flat hash table from file names (views into storage that outlives it) to a small value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tlm {

// Open addressing with 8-byte slots (a hash fragment and an index into the names), so that a
// table for 100,000 names stays small enough to build at every keystroke.
template <class Value>
class BasicNameTable {
 public:
  static std::size_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

  explicit BasicNameTable(std::size_t expected = 0) { Reserve(expected); }

  // The value stored for the name, or nullptr.
  const Value* Find(std::string_view name, std::size_t hash) const {
    if (slots_.empty()) return nullptr;
    const auto fragment = Fragment(hash);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (slot.index == 0) return nullptr;
      if (slot.fragment == fragment && names_[slot.index - 1] == name)
        return &values_[slot.index - 1];
    }
  }
  const Value* Find(std::string_view name) const { return Find(name, Hash(name)); }
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }

  void Set(std::string_view name, std::size_t hash, Value value) {
    if ((names_.size() + 1) * 2 > slots_.size()) Grow(names_.size() * 2 + 8);
    const auto fragment = Fragment(hash);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (slot.index == 0) {
        names_.push_back(name);
        values_.push_back(value);
        hashes_.push_back(hash);
        slot = {fragment, static_cast<std::uint32_t>(names_.size())};
        return;
      }
      if (slot.fragment == fragment && names_[slot.index - 1] == name) {
        values_[slot.index - 1] = value;
        return;
      }
    }
  }
  void Set(std::string_view name, Value value) { Set(name, Hash(name), value); }

  std::size_t Size() const { return names_.size(); }

 private:
  struct Slot {
    std::uint32_t fragment = 0;
    std::uint32_t index = 0;  // 1-based into names_; 0 = empty
  };

  static std::uint32_t Fragment(std::size_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

  void Reserve(std::size_t expected) {
    names_.reserve(expected);
    values_.reserve(expected);
    hashes_.reserve(expected);
    Grow(expected);
  }

  // Keeps the load at or below one half.
  void Grow(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    if (capacity <= slots_.size()) return;
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    for (std::size_t n = 0; n < names_.size(); ++n) {
      std::size_t i = hashes_[n] & mask_;
      while (slots_[i].index != 0) i = (i + 1) & mask_;
      slots_[i] = {Fragment(hashes_[n]), static_cast<std::uint32_t>(n + 1)};
    }
  }

  std::vector<Slot> slots_;
  std::vector<std::string_view> names_;
  std::vector<Value> values_;
  std::vector<std::size_t> hashes_;
  std::size_t mask_ = 0;
};

using NameTable = BasicNameTable<std::uint8_t>;
// Names to positions (of entries, steps, ...).
using NameIndex = BasicNameTable<std::uint32_t>;

}  // namespace tlm
