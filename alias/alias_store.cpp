#include "alias/alias_store.h"

#include "alias/alias_files.h"
#include "alias/pgsql_store.h"
#include "alias/store_uri.h"

namespace quorax {

namespace {

// The three alias files, through the functions that search and append them under their lock.
class FileAliasStore : public AliasStore {
 public:
  explicit FileAliasStore(const ServiceSettings& settings) : settings_(settings) {}

  bool HasOutgoingAlias(std::string_view localPart) override {
    return quorax::HasOutgoingAlias(settings_.UserListPath, localPart);
  }
  AliasVerdict CreateOutgoingAlias(std::string_view alias, std::string_view localPart,
                                   const CompletionNotice& completed) override {
    return quorax::CreateOutgoingAlias(settings_, alias, localPart, {}, completed);
  }
  AliasVerdict CreateIncomingAlias(std::string_view alias, std::string_view localPart,
                                   const CompletionNotice& completed) override {
    return quorax::CreateIncomingAlias(settings_, alias, localPart, completed);
  }

 private:
  ServiceSettings settings_;
};

}  // namespace

std::unique_ptr<AliasStore> MakeAliasStore(const ServiceSettings& settings, int node) {
  if (IsDatabaseUri(settings.AliasDatabasePath)) return MakeDatabaseAliasStore(settings, node);
  return std::make_unique<FileAliasStore>(settings);
}

}  // namespace quorax
