// A flat hash table from file names (views into storage that outlives it) to a small value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/HashSlots.h"

namespace tlm {

// Names to values, over HashSlots.
template <class Value>
class BasicNameTable {
 public:
  static std::size_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

  explicit BasicNameTable(std::size_t expected = 0) {
    names_.reserve(expected);
    values_.reserve(expected);
    hashes_.reserve(expected);
    slots_.Reset(expected);
  }

  // The value stored for the name, or nullptr.
  const Value* Find(std::string_view name, std::size_t hash) const {
    const auto id = slots_.Find(hash, [&](std::uint32_t n) { return names_[n] == name; });
    return id ? &values_[*id] : nullptr;
  }
  const Value* Find(std::string_view name) const { return Find(name, Hash(name)); }
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }

  void Set(std::string_view name, std::size_t hash, Value value) {
    const auto [id, added] = slots_.FindOrAdd(
        hash, [&](std::uint32_t n) { return names_[n] == name; },
        static_cast<std::uint32_t>(names_.size()), [this](std::uint32_t n) { return hashes_[n]; });
    if (!added) {
      values_[id] = value;
      return;
    }
    names_.push_back(name);
    values_.push_back(value);
    hashes_.push_back(hash);
  }
  void Set(std::string_view name, Value value) { Set(name, Hash(name), value); }

  std::size_t Size() const { return names_.size(); }

 private:
  HashSlots slots_;
  std::vector<std::string_view> names_;
  std::vector<Value> values_;
  std::vector<std::size_t> hashes_;
};

using NameTable = BasicNameTable<std::uint8_t>;
// Names to positions (of entries, steps, ...).
using NameIndex = BasicNameTable<std::uint32_t>;

}  // namespace tlm
