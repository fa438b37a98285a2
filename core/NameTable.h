// A flat hash table from file names (views into storage that outlives it) to a small value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tlm {

class NameTable {
 public:
  static std::size_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

  explicit NameTable(std::size_t expected = 0) { Reserve(expected); }

  // The value stored for the name, or nullptr.
  const std::uint8_t* Find(std::string_view name, std::size_t hash) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      const Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.hash == hash && slot.name == name) return &slot.value;
    }
  }
  const std::uint8_t* Find(std::string_view name) const { return Find(name, Hash(name)); }
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }

  void Set(std::string_view name, std::size_t hash, std::uint8_t value) {
    if ((size_ + 1) * 2 > slots_.size()) Reserve(size_ * 2 + 8);
    for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
      Slot& slot = slots_[i];
      if (!slot.used) {
        slot = {name, hash, value, true};
        ++size_;
        return;
      }
      if (slot.hash == hash && slot.name == name) {
        slot.value = value;
        return;
      }
    }
  }
  void Set(std::string_view name, std::uint8_t value) { Set(name, Hash(name), value); }

  std::size_t Size() const { return size_; }

 private:
  struct Slot {
    std::string_view name;
    std::size_t hash = 0;
    std::uint8_t value = 0;
    bool used = false;
  };

  // Keeps the load at or below one half.
  void Reserve(std::size_t expected) {
    std::size_t capacity = 16;
    while (capacity < expected * 2) capacity *= 2;
    if (capacity <= slots_.size()) return;
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    size_ = 0;
    for (const Slot& slot : old)
      if (slot.used) Set(slot.name, slot.hash, slot.value);
  }

  std::vector<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

}  // namespace tlm
