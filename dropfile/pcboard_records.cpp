#include "dropfile/pcboard_records.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <cerrno>

#include "platform/files/files.h"
#include "platform/process/failure.h"

namespace quorax {

namespace {

off_t RecordOffset(int32_t number, std::size_t length) {
  assert(number >= 1);
  return static_cast<off_t>(number - 1) * static_cast<off_t>(length);
}

void CheckField([[maybe_unused]] const RecordImage& image, [[maybe_unused]] std::size_t offset,
                [[maybe_unused]] std::size_t width) {
  assert(offset + width <= image.size());
}

}  // namespace

std::string GetText(const RecordImage& image, TextField field) {
  CheckField(image, field.offset, field.width);
  const auto start = image.begin() + static_cast<std::ptrdiff_t>(field.offset);
  return std::string(start, start + static_cast<std::ptrdiff_t>(field.width));
}

uint8_t GetByte(const RecordImage& image, std::size_t offset) {
  CheckField(image, offset, 1);
  return image[offset];
}

int16_t GetInt16(const RecordImage& image, std::size_t offset) {
  CheckField(image, offset, 2);
  return static_cast<int16_t>(image[offset] | (image[offset + 1] << 8));
}

int32_t GetInt32(const RecordImage& image, std::size_t offset) {
  CheckField(image, offset, 4);
  uint32_t value = 0;
  for (std::size_t i = 4; i-- > 0;) value = (value << 8) | image[offset + i];
  return static_cast<int32_t>(value);
}

void PutText(RecordImage& image, TextField field, std::string_view text) {
  CheckField(image, field.offset, field.width);
  for (std::size_t i = 0; i < field.width; ++i) {
    image[field.offset + i] = i < text.size() ? static_cast<uint8_t>(text[i]) : ' ';
  }
}

void PutByte(RecordImage& image, std::size_t offset, int32_t value) {
  CheckField(image, offset, 1);
  if (value < 0 || value > 255) throw Failure{failure_code::kOverflow, 0};
  image[offset] = static_cast<uint8_t>(value);
}

void PutInt16(RecordImage& image, std::size_t offset, int32_t value) {
  CheckField(image, offset, 2);
  const auto bits = static_cast<uint32_t>(value);
  image[offset] = static_cast<uint8_t>(bits & 0xFF);
  image[offset + 1] = static_cast<uint8_t>((bits >> 8) & 0xFF);
}

void PutInt32(RecordImage& image, std::size_t offset, int32_t value) {
  CheckField(image, offset, 4);
  const auto bits = static_cast<uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) image[offset + i] = static_cast<uint8_t>(bits >> (8 * i));
}

bool FileIsMissing(const std::string& path) {
  if (path.empty()) return true;
  struct stat info {};
  if (::stat(FindPathIgnoringCase(path).c_str(), &info) == 0) return false;
  return errno == ENOENT || errno == ENOTDIR;
}

RecordImage ReadRecordBytes(const std::string& path, int32_t number, std::size_t length) {
  const std::string bytes = ReadRegularFileAt(path, RecordOffset(number, length), length);
  return RecordImage(bytes.begin(), bytes.end());
}

RecordImage ReadFirstRecord(const std::string& path, std::size_t length) {
  const std::string bytes = ReadRegularFile(path);
  return RecordImage(bytes.begin(),
                     bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())));
}

void WriteRecordBytes(const std::string& path, int32_t number, const RecordImage& image,
                      bool create) {
  const std::string found = FindPathIgnoringCase(path);
  // Without blocking: a FIFO put in the file's place is refused, not waited on.
  FileDescriptor file =
      OpenFileOrThrow(found, O_WRONLY | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0));
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  if (!WriteAll(file.get(), bytes, RecordOffset(number, image.size())) || !file.Close()) {
    ThrowPathFailure(found);
  }
}

}  // namespace quorax
