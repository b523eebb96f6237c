#include "alias/pgsql_connection.h"

#include <array>

#include "alias/store_uri.h"
#include "platform/process/failure.h"

namespace quorax {

namespace {

// libpq's messages end with a line end and may run over several lines: one line for a log.
std::string OneLine(std::string_view message) {
  std::string line;
  for (const char c : message) {
    if (c == '\n') {
      line += "; ";
    } else if (c != '\r') {
      line += c;
    }
  }
  while (line.ends_with("; ") || line.ends_with(' ')) line.pop_back();
  return line;
}

std::string ErrorField(const PGresult* result, int field) {
  const char* text = PQresultErrorField(result, field);
  return text == nullptr ? "" : text;
}

bool Succeeded(const PGresult* result) {
  const ExecStatusType status = PQresultStatus(result);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK || status == PGRES_SINGLE_TUPLE ||
         status == PGRES_COPY_IN;
}

}  // namespace

// The defaults come before the URI, so that the URI's own connect_timeout or client_encoding
// wins; the URI is expanded in the place of dbname.
PgsqlConnection::PgsqlConnection(const std::string& uri)
    : uri_(uri), name_(UriWithoutPassword(uri)) {
  const std::array<const char*, 5> keywords{"connect_timeout", "client_encoding",
                                            "fallback_application_name", "dbname", nullptr};
  const std::array<const char*, 5> values{kConnectTimeoutSeconds.data(), "UTF8", "quorax",
                                          uri.c_str(), nullptr};
  connection_.reset(PQconnectdbParams(keywords.data(), values.data(), 1));
  if (connection_ == nullptr) Fail(failure_code::kOutOfMemory, "no memory for a connection");
  if (PQstatus(connection_.get()) != CONNECTION_OK) {
    Fail(failure_code::kDeviceUnavailable, ConnectionReason());
  }
}

std::string PgsqlConnection::ConnectionReason() const {
  return OneLine(PQerrorMessage(connection_.get()));
}

void PgsqlConnection::Fail(int16_t code, const std::string& reason) const {
  throw Failure{code, 0, name_, WithoutUriPasswords(reason, uri_)};
}

PGresult* PgsqlConnection::Send(const std::string& statement,
                                const std::vector<std::string>& parameters) {
  std::vector<const char*> values;
  values.reserve(parameters.size());
  for (const std::string& parameter : parameters) values.push_back(parameter.c_str());
  PGresult* result =
      PQexecParams(connection_.get(), statement.c_str(), static_cast<int>(values.size()), nullptr,
                   values.data(), nullptr, nullptr, 0);
  if (result == nullptr) Fail(failure_code::kDeviceIoError, ConnectionReason());
  return result;
}

std::variant<PgsqlResult, StatementError> PgsqlConnection::TryRun(
    const std::string& statement, const std::vector<std::string>& parameters) {
  PgsqlResult result(Send(statement, parameters));
  PGresult* raw = result.Raw();
  if (Succeeded(raw)) return result;
  return StatementError{ErrorField(raw, PG_DIAG_SQLSTATE), ErrorField(raw, PG_DIAG_CONSTRAINT_NAME),
                        OneLine(PQresultErrorMessage(raw))};
}

PgsqlResult PgsqlConnection::Run(const std::string& statement,
                                 const std::vector<std::string>& parameters) {
  std::variant<PgsqlResult, StatementError> outcome = TryRun(statement, parameters);
  if (const StatementError* error = std::get_if<StatementError>(&outcome)) {
    Fail(failure_code::kDeviceIoError, error->reason);
  }
  return std::get<PgsqlResult>(std::move(outcome));
}

void PgsqlConnection::RunScript(const std::string& statements) {
  const PgsqlResult result(PQexec(connection_.get(), statements.c_str()));
  if (result.Raw() == nullptr) Fail(failure_code::kDeviceIoError, ConnectionReason());
  if (!Succeeded(result.Raw())) {
    Fail(failure_code::kDeviceIoError, OneLine(PQresultErrorMessage(result.Raw())));
  }
}

void PgsqlConnection::ForEachRow(const std::string& statement,
                                 const std::vector<std::string>& parameters,
                                 const std::function<void(const PgsqlResult&)>& use) {
  std::vector<const char*> values;
  for (const std::string& parameter : parameters) values.push_back(parameter.c_str());
  if (PQsendQueryParams(connection_.get(), statement.c_str(), static_cast<int>(values.size()),
                        nullptr, values.data(), nullptr, nullptr, 0) == 0 ||
      PQsetSingleRowMode(connection_.get()) == 0) {
    Fail(failure_code::kDeviceIoError, ConnectionReason());
  }
  std::string failed;
  while (PGresult* raw = PQgetResult(connection_.get())) {
    const PgsqlResult result(raw);
    if (!Succeeded(raw)) {
      if (failed.empty()) failed = OneLine(PQresultErrorMessage(raw));
    } else if (failed.empty() && PQresultStatus(raw) == PGRES_SINGLE_TUPLE) {
      use(result);
    }
  }
  if (!failed.empty()) Fail(failure_code::kDeviceIoError, failed);
}

void PgsqlConnection::BeginCopy(const std::string& statement) {
  const PgsqlResult result(Send(statement, {}));
  if (PQresultStatus(result.Raw()) != PGRES_COPY_IN) {
    Fail(failure_code::kDeviceIoError, OneLine(PQresultErrorMessage(result.Raw())));
  }
}

// COPY's text format: a tab between columns, a line end after the row, and a backslash before
// a backslash, tab, line feed or carriage return of a value.
void PgsqlConnection::PutCopyRow(const std::vector<std::string_view>& columns) {
  std::string line;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) line += '\t';
    for (const char c : columns[i]) {
      if (c == '\\' || c == '\t' || c == '\n' || c == '\r') line += '\\';
      line += c == '\t' ? 't' : c == '\n' ? 'n' : c == '\r' ? 'r' : c;
    }
  }
  line += '\n';
  if (PQputCopyData(connection_.get(), line.data(), static_cast<int>(line.size())) != 1) {
    Fail(failure_code::kDeviceIoError, ConnectionReason());
  }
}

void PgsqlConnection::EndCopy() {
  if (PQputCopyEnd(connection_.get(), nullptr) != 1) {
    Fail(failure_code::kDeviceIoError, ConnectionReason());
  }
  std::string failed;
  while (PGresult* raw = PQgetResult(connection_.get())) {
    const PgsqlResult result(raw);
    if (!Succeeded(raw) && failed.empty()) failed = OneLine(PQresultErrorMessage(raw));
  }
  if (!failed.empty()) Fail(failure_code::kDeviceIoError, failed);
}

std::string PgsqlConnection::ServerVersion() const {
  const int version = PQserverVersion(connection_.get());
  return std::to_string(version / 10000) + '.' + std::to_string(version % 10000);
}

}  // namespace quorax
