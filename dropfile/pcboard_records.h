#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorax {

// A record image of a PCBoard file: fixed fields, little-endian signed integers.
using RecordImage = std::vector<uint8_t>;

// A text field of a record: its offset from the record's start and its width in bytes.
struct TextField {
  std::size_t offset = 0;
  std::size_t width = 0;
};

// Field reads. The image must hold the whole field.
std::string GetText(const RecordImage& image, TextField field);
uint8_t GetByte(const RecordImage& image, std::size_t offset);
int16_t GetInt16(const RecordImage& image, std::size_t offset);
int32_t GetInt32(const RecordImage& image, std::size_t offset);

// Field stores. Text is cut to the width or padded on the right with blanks; an int16 slot
// keeps the low 16 bits of the value. A byte outside 0 to 255 is Failure 6 (Overflow).
void PutText(RecordImage& image, TextField field, std::string_view text);
void PutByte(RecordImage& image, std::size_t offset, int32_t value);
void PutInt16(RecordImage& image, std::size_t offset, int32_t value);
void PutInt32(RecordImage& image, std::size_t offset, int32_t value);

// True when nothing answers to the path (after the case-insensitive look-up of its name).
bool FileIsMissing(const std::string& path);

// The bytes of record `number` (the first is 1, `number` at least 1) of a regular file of
// `length`-byte records, however large: fewer than `length` when the file ends inside the
// record, none past its end. An unreadable file throws the Failure of its system error; one
// that is not a regular file is Failure 75.
RecordImage ReadRecordBytes(const std::string& path, int32_t number, std::size_t length);

// Record 1 of a drop file, read as every drop file is: the whole regular file, at most
// kMaxReadFileSize bytes (Failure 75 otherwise), of which the first `length` bytes are taken.
RecordImage ReadFirstRecord(const std::string& path, std::size_t length);

// Writes the image as record `number` (the first is 1) of the file, in place: the rest of the
// file stays as it is. Only `create` lets a missing file be made. A failure throws the Failure
// of its system error.
void WriteRecordBytes(const std::string& path, int32_t number, const RecordImage& image,
                      bool create);

}  // namespace quorax
