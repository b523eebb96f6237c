#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <queue>
#include <utility>
#include <vector>

#include "tools/aliases/hash_table.h"
#include "tools/aliases/record_spill.h"
#include "tools/aliases/scratch_space.h"

// The check's questions about many lines at once ("was this alias on an earlier line?"),
// answered in bounded memory: the lines' keys are split by their hash into partitions small
// enough for a table in memory, each partition answers for its own keys, and the answers come
// back merged in line order for the pass that reports the lines.

namespace quorax {

// The number of partitions for the keys of `lines` lines: one where they fit in memory at
// once, and never so many that the files they need run out.
inline std::size_t PartitionsFor(std::size_t lines, const ScratchSpace& scratch) {
  constexpr std::size_t kMostPartitions = 256;
  const std::size_t wanted = (lines + scratch.linesInMemory - 1) / scratch.linesInMemory;
  return std::clamp<std::size_t>(wanted, 1, kMostPartitions);
}

// Records with a 64-bit text hash (the member `hash`) split into partitions by their hash. The
// low bits choose the partition, since the tables that hold a partition place a hash by its
// high bits.
template <typename Item>
class HashPartitions {
 public:
  HashPartitions(std::size_t count, const ScratchSpace& scratch) {
    const std::size_t recordsInMemory = scratch.spillBytes / sizeof(Item) / count;
    partitions_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) partitions_.emplace_back(scratch, recordsInMemory);
  }

  void Add(const Item& item) { partitions_[item.hash % partitions_.size()].Append(item); }

  std::size_t Count() const { return partitions_.size(); }

  // The items of partition `index` in the order they came, each to `visit`. Reading a
  // partition ends its writing.
  template <typename Visitor>
  void ForEachIn(std::size_t index, Visitor&& visit) {
    constexpr std::size_t kBufferBytes = std::size_t{1} << 16;
    RecordSpill<Item>& partition = partitions_[index];
    partition.Finish();
    auto reader = partition.Read(0, partition.Count(), kBufferBytes / sizeof(Item));
    while (const std::optional<Item> item = reader.Next()) visit(*item);
  }

  std::size_t ItemsIn(std::size_t index) const { return partitions_[index].Count(); }

 private:
  std::vector<RecordSpill<Item>> partitions_;
};

// Answers about lines (the member `line`), written partition by partition, each partition's in
// line order, and taken back in the order of all lines.
template <typename Answer>
class LineAnswers {
 public:
  explicit LineAnswers(const ScratchSpace& scratch)
      : spill_(scratch, scratch.spillBytes / sizeof(Answer)) {}

  void Add(const Answer& answer) { spill_.Append(answer); }

  // Ends the answers of one partition.
  void EndPartition() { ends_.push_back(spill_.Count()); }

  // Ends the writing; from now on the answers are taken.
  void Finish() { spill_.Finish(); }

  // The answer for line `line`, if there is one; lines are asked for in increasing order.
  std::optional<Answer> Take(uint64_t line) {
    if (readers_.size() < ends_.size()) StartReading();
    while (!heads_.empty() && heads_.top().first.line < line) PopHead();
    if (heads_.empty() || heads_.top().first.line != line) return std::nullopt;
    const Answer answer = heads_.top().first;
    PopHead();
    return answer;
  }

 private:
  using Head = std::pair<Answer, std::size_t>;  // an answer and the partition it came from
  struct LaterLine {
    bool operator()(const Head& a, const Head& b) const { return a.first.line > b.first.line; }
  };

  // One reader for each partition's answers, its first answer among the heads.
  void StartReading() {
    constexpr std::size_t kBufferBytes = std::size_t{1} << 12;
    std::size_t begin = 0;
    readers_.reserve(ends_.size());
    for (const std::size_t end : ends_) {
      readers_.push_back(spill_.Read(begin, end, kBufferBytes / sizeof(Answer)));
      TakeNextOf(readers_.size() - 1);
      begin = end;
    }
  }

  void PopHead() {
    const std::size_t partition = heads_.top().second;
    heads_.pop();
    TakeNextOf(partition);
  }

  void TakeNextOf(std::size_t partition) {
    if (const std::optional<Answer> next = readers_[partition].Next()) {
      heads_.emplace(*next, partition);
    }
  }

  RecordSpill<Answer> spill_;
  std::vector<std::size_t> ends_;
  std::vector<typename RecordSpill<Answer>::Reader> readers_;
  std::priority_queue<Head, std::vector<Head>, LaterLine> heads_;
};

// A line's key: the hash of the text it is known by.
struct KeyedLine {
  uint64_t hash = 0;
  uint64_t line = 0;
};

// A line whose key an earlier line had: the first such line.
struct RepeatedKey {
  uint64_t line = 0;
  uint64_t earlier = 0;
};

// The lines whose key an earlier line had, found partition by partition.
inline LineAnswers<RepeatedKey> FindRepeatedKeys(HashPartitions<KeyedLine>& keys,
                                                 const ScratchSpace& scratch) {
  LineAnswers<RepeatedKey> repeats(scratch);
  for (std::size_t partition = 0; partition < keys.Count(); ++partition) {
    FlatHashTable<KeyedLine> firsts(keys.ItemsIn(partition));
    keys.ForEachIn(partition, [&](const KeyedLine& key) {
      const auto [first, added] = firsts.TryAdd(key);
      if (!added) repeats.Add({key.line, first->line});
    });
    repeats.EndPartition();
  }
  repeats.Finish();
  return repeats;
}

}  // namespace quorax
