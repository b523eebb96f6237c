#include "alias/alias_creation.h"

#include <optional>
#include <string>

#include "alias/alias_files.h"
#include "terminal/text.h"

namespace quorax {

namespace {

// Why the alias cannot be had, if it cannot: the alias database is searched first.
std::optional<AliasVerdict> Refusal(const ServiceSettings& settings, std::string_view alias) {
  if (AliasInUse(settings.AliasDatabasePath, alias)) return AliasVerdict::kInUse;
  if (IsForbiddenAlias(settings.ForbiddenListPath, alias)) return AliasVerdict::kForbidden;
  return std::nullopt;
}

std::string Joined(std::string_view first, std::string_view second) {
  return std::string(first) + ' ' + std::string(second);
}

}  // namespace

AliasVerdict CreateOutgoingAlias(const ServiceSettings& settings, std::string_view alias,
                                 std::string_view localPart) {
  const AliasFileLock lock(settings.AliasDatabasePath);
  if (const std::optional<AliasVerdict> refusal = Refusal(settings, alias)) return *refusal;
  const off_t before = AppendLine(settings.AliasDatabasePath, Joined(alias, localPart));
  try {
    AppendLine(settings.UserListPath, Joined(localPart, alias));
  } catch (...) {
    CutBack(settings.AliasDatabasePath, before);
    throw;
  }
  return AliasVerdict::kCreated;
}

AliasVerdict CreateIncomingAlias(const ServiceSettings& settings, std::string_view alias,
                                 std::string_view localPart) {
  const AliasFileLock lock(settings.AliasDatabasePath);
  if (const std::optional<AliasVerdict> refusal = Refusal(settings, alias)) return *refusal;
  AppendLine(settings.AliasDatabasePath, LowerCase(Joined(alias, localPart)));
  return AliasVerdict::kCreated;
}

}  // namespace quorax
