#include "tools/record_fields.h"

#include <array>
#include <charconv>
#include <variant>
#include <vector>

namespace quorax {

namespace {

template <typename Record>
using FieldPointer = std::variant<std::string Record::*, int16_t Record::*, int32_t Record::*,
                                  std::vector<uint8_t> Record::*>;

template <typename Record>
struct Field {
  std::string_view name;
  FieldPointer<Record> pointer;
};

#define QUORAX_FIELD(record, name) \
  Field<record> {                  \
#name, &record::name           \
  }
#define C(name) QUORAX_FIELD(CallerInfo, name)
#define S(name) QUORAX_FIELD(DoorState, name)

const auto kCallerFields = std::to_array<Field<CallerInfo>>({
    C(DropFilePath),
    C(DropFileType),
    C(FullName),
    C(FirstName),
    C(LastName),
    C(Alias),
    C(City),
    C(HomePhone),
    C(DataPhone),
    C(Password),
    C(BirthDate),
    C(Comment),
    C(UserRecord),
    C(SecurityLevel),
    C(ExpertMode),
    C(Protocol),
    C(PageLength),
    C(TimesOn),
    C(LastCallDate),
    C(LastCallTime),
    C(LastScanDate),
    C(ExpirationDate),
    C(Conferences),
    C(Conference),
    C(LastConference),
    C(Uploads),
    C(Downloads),
    C(UploadK),
    C(DownloadK),
    C(DailyDownloadK),
    C(DailyDownloadMaxK),
    C(FilesToday),
    C(MaxDailyFiles),
    C(DoorsOpened),
    C(MessagesLeft),
    C(TimeCredits),
    C(DefaultColor),
    C(EventTime),
    C(AllowedBytes),
    C(DailyDownloadBytes),
    C(TotalDownloadBytes),
    C(TotalUploadBytes),
    C(DeleteFlag),
    C(ElapsedTime),
    C(TimeLeft),
    C(TimeAllowed),
    C(LogonTime),
    C(LogonMinute),
    C(LogonSeconds),
    C(MinutesOnline),
    C(SecondsLeftText),
    C(BaudRate),
    C(PortRate),
    C(RawBaudRate),
    C(BaudLine),
    C(ComPort),
    C(ComPortText),
    C(NodeNumber),
    C(LocalMode),
    C(ErrorCorrecting),
    C(DataBits),
    C(NetworkText),
    C(FossilText),
    C(Door32CommType),
    C(Door32Handle),
    C(GraphicsMode),
    C(AnsiColor),
    C(AnsiTerminal),
    C(LocalDisplay),
    C(PrinterOn),
    C(PageBell),
    C(CallerAlarm),
    C(BbsName),
    C(DropBbsName),
    C(BbsSysopName),
    C(BbsSysopFirst),
    C(BbsSysopLast),
    C(MainPath),
    C(GenPath),
    C(SysopFlag),
    C(NodeChat),
    C(Language),
    C(UsersPath),
    C(CallerLogPath),
    C(UsersSysVersion),
    C(AnsiNgText),
    C(CallInfoLine10),
    C(CallInfoLine11),
    C(CallInfoLine16),
    C(CallInfoLine18),
    C(CallInfoLine24),
    C(CallInfoLine27),
    C(CallInfoLine28),
    C(CallInfoLine32),
    C(CallInfoLine33),
    C(CallInfoLine34),
    C(CallInfoLine36),
    C(UserInfoLine9),
    C(UserInfoLine11),
    C(UserInfoLine12),
    C(UserInfoLine13),
    C(UserInfoLine16),
    C(UserInfoLine17),
    C(UserInfoLine18),
    C(SfDoorsLine8),
    C(SfDoorsLine9),
    C(SfDoorsLine10),
    C(SfDoorsLine16),
    C(SfDoorsLine17),
    C(SfDoorsLine18),
    C(SfDoorsLine19),
    C(SfDoorsLine20),
    C(SfDoorsLine22),
    C(SfDoorsLine23),
    C(SfDoorsLine25),
    C(TriBbsLine15),
    C(PcbSysRecord),
    C(PcbUserRecord),
    C(UsersSysRecord),
});

const auto kStateFields = std::to_array<Field<DoorState>>({
    S(CommandTail),    S(UseFossil),       S(Irq),
    S(FossilStatus),   S(SysopFirstName),  S(SysopLastName),
    S(SysopName),      S(DoorStartMinute), S(LastKeyTime),
    S(TimeAdjust),     S(NowMinute),       S(MinutesUsed),
    S(MinutesLeft),    S(CursorRow),       S(CursorCol),
    S(RawNextWrite),   S(LastKeyCode),     S(InputLine),
    S(NoInputNewline), S(ChatActive),      S(HelpLineShown),
});

#undef S
#undef C
#undef QUORAX_FIELD

void PrintValue(std::ostream& out, const std::string& text) {
  out << text;
}

void PrintValue(std::ostream& out, int32_t number) {
  out << number;
}

// A record image carries the caller's password among its fields: only its size is shown.
void PrintValue(std::ostream& out, const std::vector<uint8_t>& image) {
  out << '(' << image.size() << " bytes)";
}

// The caller's password is never shown; its length tells a sysop whether one was read.
void PrintPassword(std::ostream& out, const std::string& password) {
  out << std::string(password.size(), '*');
}

template <typename Integer>
bool ParseWhole(std::string_view text, Integer& result) {
  Integer value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  result = value;
  return true;
}

template <typename Record>
bool SetField(Record& record, const FieldPointer<Record>& pointer, std::string_view value) {
  return std::visit(
      [&](auto member) {
        auto& field = record.*member;
        using Type = std::remove_reference_t<decltype(field)>;
        if constexpr (std::is_same_v<Type, std::string>) {
          field = std::string(value);
          return true;
        } else if constexpr (std::is_integral_v<Type>) {
          return ParseWhole(value, field);
        } else {
          return false;
        }
      },
      pointer);
}

template <typename Record, std::size_t N>
const Field<Record>* FindField(const std::array<Field<Record>, N>& fields, std::string_view name) {
  for (const Field<Record>& field : fields) {
    if (field.name == name) return &field;
  }
  return nullptr;
}

}  // namespace

void PrintCallerInfo(const CallerInfo& caller, std::ostream& out) {
  for (const Field<CallerInfo>& field : kCallerFields) {
    out << field.name << '=';
    if (field.name == "Password") {
      PrintPassword(out, caller.Password);
    } else {
      std::visit([&](auto member) { PrintValue(out, caller.*member); }, field.pointer);
    }
    out << '\n';
  }
}

bool SetRecordField(CallerInfo& caller, DoorState& state, std::string_view name,
                    std::string_view value) {
  if (const auto* field = FindField(kCallerFields, name)) {
    return SetField(caller, field->pointer, value);
  }
  if (const auto* field = FindField(kStateFields, name)) {
    return SetField(state, field->pointer, value);
  }
  return false;
}

}  // namespace quorax
