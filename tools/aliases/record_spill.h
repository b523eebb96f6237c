#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/files/files.h"
#include "platform/process/failure.h"
#include "tools/aliases/scratch_space.h"

namespace quorax {

// Fixed-size records written once, in order, and then read back: held in memory up to a
// number of records, beyond that in a scratch file that no name leads to (the memory then
// serves as its write buffer).
template <typename Record>
class RecordSpill {
  static_assert(std::is_trivially_copyable_v<Record>);

 public:
  RecordSpill(const ScratchSpace& scratch, std::size_t recordsInMemory)
      : scratch_(scratch), capacity_(std::max<std::size_t>(1, recordsInMemory)) {}

  void Append(const Record& record) {
    if (held_.size() == capacity_) WriteHeld();
    if (held_.capacity() == 0) held_.reserve(capacity_);
    held_.push_back(record);
  }

  // How many records were appended.
  std::size_t Count() const { return written_ + held_.size(); }

  // Ends the writing: what memory still holds goes to the file, when there is one.
  void Finish() {
    if (!file_ || held_.empty()) return;
    WriteHeld();
    held_ = {};
  }

  // Reads records [from, to) in order, through a buffer of `bufferRecords` where they are in a
  // file.
  class Reader {
   public:
    Reader(const RecordSpill& spill, std::size_t from, std::size_t to, std::size_t bufferRecords)
        : spill_(&spill),
          next_(from),
          end_(to),
          bufferRecords_(std::max<std::size_t>(1, bufferRecords)) {}

    // The next record; nothing after the last.
    std::optional<Record> Next() {
      if (next_ == end_) return std::nullopt;
      if (!spill_->file_) return spill_->held_[next_++];
      if (at_ == buffer_.size()) Refill();
      ++next_;
      return buffer_[at_++];
    }

   private:
    void Refill() {
      buffer_.resize(std::min(bufferRecords_, end_ - next_));
      spill_->ReadAt(next_, buffer_);
      at_ = 0;
    }

    const RecordSpill* spill_;
    std::size_t next_;
    std::size_t end_;
    std::size_t bufferRecords_;
    std::vector<Record> buffer_;
    std::size_t at_ = 0;
  };

  Reader Read(std::size_t from, std::size_t to, std::size_t bufferRecords) const {
    return Reader(*this, from, to, bufferRecords);
  }

 private:
  void WriteHeld() {
    if (!file_) file_.emplace(OpenScratch(scratch_));
    const std::string_view bytes(reinterpret_cast<const char*>(held_.data()),
                                 held_.size() * sizeof(Record));
    if (!WriteAll(file_->get(), bytes, static_cast<off_t>(written_ * sizeof(Record)))) {
      ThrowScratchFailure(scratch_, SystemErrorText(errno));
    }
    written_ += held_.size();
    held_.clear();
  }

  void ReadAt(std::size_t first, std::vector<Record>& records) const {
    auto* bytes = reinterpret_cast<char*>(records.data());
    std::size_t wanted = records.size() * sizeof(Record);
    auto offset = static_cast<off_t>(first * sizeof(Record));
    while (wanted > 0) {
      const ssize_t got = ::pread(file_->get(), bytes, wanted, offset);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) ThrowScratchFailure(scratch_, SystemErrorText(got < 0 ? errno : EIO));
      bytes += got;
      offset += got;
      wanted -= static_cast<std::size_t>(got);
    }
  }

  const ScratchSpace& scratch_;
  std::size_t capacity_;
  std::vector<Record> held_;
  std::optional<FileDescriptor> file_;
  std::size_t written_ = 0;
};

}  // namespace quorax
