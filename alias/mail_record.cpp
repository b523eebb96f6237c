#include "alias/mail_record.h"

#include "terminal/printable.h"

namespace quorax {

namespace {

// True for a value written as it is: printable ASCII that cannot be taken for the record's
// own blanks, signs or quotes.
bool IsPlainValue(std::string_view value) {
  if (value.empty()) return false;
  for (const char c : value) {
    if (c <= ' ' || c > '~' || c == '=' || c == '"' || c == '\\' || c == '(' || c == ')') {
      return false;
    }
  }
  return true;
}

std::string SafeValue(std::string_view value) {
  return IsPlainValue(value) ? std::string(value) : '"' + PrintableInQuotes(value) + '"';
}

}  // namespace

std::string MailRecordText(std::initializer_list<RecordField> fields, std::string_view note) {
  std::string text;
  for (const RecordField& field : fields) {
    if (!text.empty()) text += ' ';
    text.append(field.name).append("=").append(SafeValue(field.value));
  }
  if (!note.empty()) text.append(" (").append(Printable(note)).append(")");
  return text;
}

}  // namespace quorax
