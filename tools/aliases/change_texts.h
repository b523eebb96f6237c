#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "alias/mail_record.h"
#include "alias/service_settings.h"
#include "tools/aliases/change_commands.h"

namespace quorax {

// What the changing commands check, tell and record alike on the alias files and on a
// database store.

// Why `newAlias` cannot be had as a creation would refuse it, checked in this order: the
// alias rule ("alias_rule"), another alias holding it in any letter case ("in_use", which
// `inUse` answers), the forbidden list ("forbidden"). A forbidden list that cannot be read
// throws its FileFailure.
std::optional<std::string_view> NewAliasRefusal(const ServiceSettings& settings,
                                                std::string_view newAlias,
                                                const std::function<bool()>& inUse);

// "quorax-aliases: "ALIAS": not in use; nothing changed"; the exit code.
int TellNotInUse(std::ostream& errors, std::string_view alias);

// The refusal of a rename to `newAlias` for `refusal` (see NewAliasRefusal).
void TellRenameRefused(std::ostream& errors, std::string_view newAlias, std::string_view refusal);

// The record of a change made by `user`: who made it, then its fields.
std::string ChangeRecordText(std::string_view user, std::initializer_list<RecordField> fields,
                             std::string_view note = {});

// The record of one alias's rename, refused for `refusal` when there is one.
std::string RenameRecordText(std::string_view user, std::string_view kind, std::string_view alias,
                             std::string_view newAlias, std::string_view localPart,
                             std::optional<std::string_view> refusal);

// forbid's own part, the same on either store: refuses a word the forbidden list cannot hold
// or holds already (the exit code), else shows the line it adds and adds it, recorded, unless
// this is a dry run (nothing then). The aliases the word now forbids are the store's to list.
std::optional<int> AddForbiddenWord(const ServiceSettings& settings, const ChangeRequest& request,
                                    ChangeContext& context);

// "LOCATION: "TEXT" is now forbidden; remove ALIAS takes it away" ("would be" on a dry run).
void TellNowForbidden(std::ostream& out, std::string_view location, std::string_view text,
                      std::string_view alias, bool dryRun);

// "dry run: nothing changed".
void TellDryRun(std::ostream& out);

}  // namespace quorax
