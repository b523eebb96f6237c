#pragma once

#include <libpq-fe.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quorax {

// How long a connection may take unless the URI says otherwise (its connect_timeout), in
// seconds.
inline constexpr std::string_view kConnectTimeoutSeconds = "10";

// The rows a statement returned; freed with the object.
class PgsqlResult {
 public:
  explicit PgsqlResult(PGresult* result) : result_(result, &PQclear) {}

  int Rows() const { return PQntuples(result_.get()); }
  // The column's text in the row; empty for a null.
  std::string_view Text(int row, int column) const {
    return {PQgetvalue(result_.get(), row, column),
            static_cast<std::size_t>(PQgetlength(result_.get(), row, column))};
  }
  bool IsNull(int row, int column) const { return PQgetisnull(result_.get(), row, column) != 0; }
  PGresult* Raw() const { return result_.get(); }

 private:
  std::unique_ptr<PGresult, decltype(&PQclear)> result_;
};

// What the server said when a statement failed: its SQLSTATE, the constraint it names (a
// unique violation names the index) and its message on one line.
struct StatementError {
  std::string sqlState;
  std::string constraint;
  std::string reason;
};

// The SQLSTATE of a row that a unique index refuses.
inline constexpr std::string_view kUniqueViolation = "23505";

// One connection to the store's database through libpq, closed with the object (an open
// transaction is then rolled back by the server). Every failure throws a Failure that names
// the URI without its password and gives the server's or libpq's reason, any password of the
// URI taken out of it too: "Device Unavailable"
// when no connection can be made, "Device I/O Error" when a statement fails.
class PgsqlConnection {
 public:
  explicit PgsqlConnection(const std::string& uri);

  // Runs one statement, its parameters sent apart from its text (never spliced into it).
  PgsqlResult Run(const std::string& statement, const std::vector<std::string>& parameters = {});
  // The same, with the server's error returned instead of thrown.
  std::variant<PgsqlResult, StatementError> TryRun(const std::string& statement,
                                                   const std::vector<std::string>& parameters = {});

  // Runs statements without parameters, separated by semicolons (the schema's steps).
  void RunScript(const std::string& statements);

  // Calls `use` with each row of the statement's result as the server sends it, one row at a
  // time, so that a million rows never sit in memory at once.
  void ForEachRow(const std::string& statement, const std::vector<std::string>& parameters,
                  const std::function<void(const PgsqlResult&)>& use);

  // Sends rows to a COPY ... FROM STDIN statement: Begin, Put each row's tab-separated line,
  // End.
  void BeginCopy(const std::string& statement);
  void PutCopyRow(const std::vector<std::string_view>& columns);
  void EndCopy();

  // The server's version, "15.18" and the like.
  std::string ServerVersion() const;

  // The URI without its password, as messages name it.
  const std::string& Name() const { return name_; }

  [[noreturn]] void Fail(int16_t code, const std::string& reason) const;

 private:
  PGresult* Send(const std::string& statement, const std::vector<std::string>& parameters);
  std::string ConnectionReason() const;

  std::string uri_;
  std::string name_;
  std::unique_ptr<PGconn, decltype(&PQfinish)> connection_{nullptr, &PQfinish};
};

}  // namespace quorax
