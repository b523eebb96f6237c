#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace quorax {

// A 64-bit hash of the text (FNV-1a, its bits then mixed), the ASCII letters taken upper-cased
// when `ignoreCase` is set. Never 0, which marks an empty slot of a FlatHashTable.
inline uint64_t TextHash(std::string_view text, bool ignoreCase = false) {
  uint64_t hash = 0xCBF29CE484222325ULL;
  for (const char c : text) {
    const bool lower = ignoreCase && c >= 'a' && c <= 'z';
    hash = (hash ^ static_cast<unsigned char>(lower ? c - 'a' + 'A' : c)) * 0x100000001B3ULL;
  }
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDULL;
  hash ^= hash >> 33;
  return hash == 0 ? 1 : hash;
}

// A flat table of records found by their 64-bit text hash (the record's `hash` member): one
// array of fixed-size records, no copy of any text, so that it takes a few dozen bytes a line
// however long the lines are. Two texts of one hash count as one; with 64 bits that is about
// as likely as a disk error for files of millions of lines.
template <typename Record>
class FlatHashTable {
 public:
  // Room for about `expected` records at once; the table grows when more come.
  explicit FlatHashTable(std::size_t expected = 0) : slots_(SlotsFor(expected)) {}

  // The record of the hash of `record`: the one already there (false), or `record`, added
  // (true).
  std::pair<Record*, bool> TryAdd(const Record& record) {
    if ((size_ + 1) * kLoadDenominator > slots_.size() * kLoadNumerator) Grow();
    Record& slot = slots_[IndexOf(record.hash)];
    if (slot.hash == record.hash) return {&slot, false};
    slot = record;
    ++size_;
    return {&slot, true};
  }

  // The record of `hash`; nullptr when there is none.
  const Record* Find(uint64_t hash) const {
    const Record& slot = slots_[IndexOf(hash)];
    return slot.hash == hash ? &slot : nullptr;
  }

 private:
  // At most 7 of 10 slots are taken, so that a look-up seldom probes more than a few.
  static constexpr std::size_t kLoadNumerator = 7;
  static constexpr std::size_t kLoadDenominator = 10;

  static std::size_t SlotsFor(std::size_t records) {
    return std::max<std::size_t>(16, records * kLoadDenominator / kLoadNumerator + 1);
  }

  // The slot that holds `hash`, or the empty one where it would go (linear probing from the
  // hash's place, the place being the hash scaled to the table's size).
  std::size_t IndexOf(uint64_t hash) const {
    __extension__ using Wide = unsigned __int128;
    auto at = static_cast<std::size_t>((Wide{hash} * slots_.size()) >> 64);
    while (slots_[at].hash != 0 && slots_[at].hash != hash) {
      if (++at == slots_.size()) at = 0;
    }
    return at;
  }

  void Grow() {
    std::vector<Record> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Record& record : old) {
      if (record.hash != 0) slots_[IndexOf(record.hash)] = record;
    }
  }

  std::vector<Record> slots_;
  std::size_t size_ = 0;
};

}  // namespace quorax
