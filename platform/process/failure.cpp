#include "platform/process/failure.h"

#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

namespace quorax {

namespace {

constexpr std::array<std::pair<int16_t, std::string_view>, 31> kFailureTexts{{
    {1, "NEXT without FOR"},    {2, "Syntax Error"},           {3, "RETURN without GOSUB"},
    {4, "Out of DATA"},         {5, "Illegal Function Call"},  {6, "Overflow"},
    {7, "Out of Memory"},       {9, "Subscript out of range"}, {10, "Duplicate Definition"},
    {11, "Division by Zero"},   {13, "Type Mismatch"},         {14, "Out of String Space"},
    {24, "Device Timeout"},     {26, "FOR without NEXT"},      {29, "WHILE without WEND"},
    {30, "WEND without WHILE"}, {50, "FIELD overflow"},        {52, "Bad File Number"},
    {53, "File not found"},     {54, "Bad File Mode"},         {55, "File already OPEN"},
    {57, "Device I/O Error"},   {58, "File Already Exists"},   {61, "Disk Full"},
    {62, "Input Past End"},     {63, "Bad record number"},     {64, "Bad file name"},
    {68, "Device unavailable"}, {70, "Permission denied"},     {75, "Path/File access error"},
    {76, "Path not found"},
}};

}  // namespace

std::string_view FailureText(int16_t code) {
  for (const auto& [number, text] : kFailureTexts) {
    if (number == code) return text;
  }
  return "Undefined error";
}

int16_t FailureCodeFromErrno(int error) {
  using namespace failure_code;
  switch (error) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kPermissionDenied;
    case ENAMETOOLONG:
    case EINVAL:
      return kBadFileName;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EBADF:
      return kBadFileNumber;
    case EIO:
      return kDeviceIoError;
    case ENOMEM:
      return kOutOfMemory;
    default:
      return kPathFileAccessError;
  }
}

std::string SystemErrorText(int error) {
  return std::system_category().message(error);
}

std::string FailureDescription(const Failure& failure) {
  std::string text = failure.path;
  if (!failure.reason.empty()) text += (text.empty() ? "" : ": ") + failure.reason;
  if (!text.empty()) text += ' ';
  text +=
      "(failure " + std::to_string(failure.code) + ", " + std::string(FailureText(failure.code));
  if (failure.line != 0) text += ", at line " + std::to_string(failure.line);
  return text + ")";
}

}  // namespace quorax
