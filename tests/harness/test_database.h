#pragma once

// A database of its own for one test on the test run's throwaway PostgreSQL server (started by
// scripts/pgsql-server.sh as the fixture quorax_pgsql_server; QUORAX_PGSQL_SERVER_RECORD names
// the file that holds its folder, where its socket is). Only database tests include it: it
// talks to the server through libpq.

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quorax::testing {

// The server's user: initdb made it the superuser, and local connections need no password.
inline constexpr const char* kTestServerUser = "quorax";

// The folder of the run's server; empty when none runs.
inline std::string TestServerFolder() {
  std::ifstream record(QUORAX_PGSQL_SERVER_RECORD);
  std::string folder;
  std::getline(record, folder);
  return folder;
}

// The URI of database `name` on the server in `folder`, through its socket.
inline std::string TestDatabaseUri(const std::string& folder, const std::string& name) {
  return "postgresql:///" + name + "?host=" + folder + "&user=" + kTestServerUser;
}

using Rows = std::vector<std::vector<std::string>>;

// Runs statements on the database of `uri`; the rows of the last, each column as text ("" for
// a null). A failure throws, naming the server's reason.
inline Rows QueryDatabase(const std::string& uri, const std::string& statements) {
  std::unique_ptr<PGconn, decltype(&PQfinish)> connection(PQconnectdb(uri.c_str()), &PQfinish);
  if (PQstatus(connection.get()) != CONNECTION_OK) {
    throw std::runtime_error(PQerrorMessage(connection.get()));
  }
  std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection.get(), statements.c_str()),
                                                       &PQclear);
  const ExecStatusType status = PQresultStatus(result.get());
  if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
    throw std::runtime_error(PQresultErrorMessage(result.get()));
  }
  Rows rows;
  for (int row = 0; row < PQntuples(result.get()); ++row) {
    rows.emplace_back();
    for (int column = 0; column < PQnfields(result.get()); ++column) {
      rows.back().emplace_back(PQgetvalue(result.get(), row, column));
    }
  }
  return rows;
}

// A new, empty database, dropped with the object (its connections ended first). Available()
// is false where the run has no server: the test then skips with SkipReason().
class TestDatabase {
 public:
  TestDatabase() : folder_(TestServerFolder()) {
    if (folder_.empty()) return;
    static std::atomic<int> made{0};
    name_ = "quorax_test_" + std::to_string(::getpid()) + "_" + std::to_string(made++);
    Admin("CREATE DATABASE " + name_);
  }
  ~TestDatabase() {
    if (!name_.empty()) Admin("DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
  }
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  bool Available() const { return !name_.empty(); }
  static std::string SkipReason() {
    return "no PostgreSQL server for this run (pgsql_server_start was skipped: see its output)";
  }

  const std::string& Folder() const { return folder_; }
  const std::string& Name() const { return name_; }
  std::string Uri() const { return TestDatabaseUri(folder_, name_); }
  Rows Query(const std::string& statements) const { return QueryDatabase(Uri(), statements); }

 private:
  void Admin(const std::string& statement) const {
    QueryDatabase(TestDatabaseUri(folder_, "postgres"), statement);
  }

  std::string folder_;
  std::string name_;
};

}  // namespace quorax::testing

// Skips the test where the run has no server.
#define QUORAX_REQUIRE_DATABASE(database) \
  if (!(database).Available()) GTEST_SKIP() << (database).SkipReason()
