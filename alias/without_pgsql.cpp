// Built in place of the PostgreSQL store where libpq was not found: a database in the
// configuration fails when it is first asked, as an unreachable one does.
#include "alias/pgsql_store.h"

#include <string>

#include "alias/store_uri.h"
#include "platform/process/failure.h"

namespace quorax {

namespace {

class MissingDatabaseSupport : public AliasStore {
 public:
  explicit MissingDatabaseSupport(const std::string& uri) : name_(UriWithoutPassword(uri)) {}

  bool HasOutgoingAlias(std::string_view) override { Fail(); }
  AliasVerdict CreateOutgoingAlias(std::string_view, std::string_view,
                                   const CompletionNotice&) override {
    Fail();
  }
  AliasVerdict CreateIncomingAlias(std::string_view, std::string_view,
                                   const CompletionNotice&) override {
    Fail();
  }

 private:
  [[noreturn]] void Fail() const {
    throw Failure{failure_code::kDeviceUnavailable, 0, name_,
                  "this Quorax was built without PostgreSQL support (libpq)"};
  }

  std::string name_;
};

}  // namespace

std::unique_ptr<AliasStore> MakeDatabaseAliasStore(const ServiceSettings& settings, int,
                                                   DatabaseStepWatch) {
  return std::make_unique<MissingDatabaseSupport>(settings.AliasDatabasePath);
}

}  // namespace quorax
