#pragma once

#include <optional>
#include <string>

#include "alias/creation_journal.h"
#include "alias/service_settings.h"

namespace quorax {

// Why a creation journal may not be completed, if it may not: whoever can write the alias
// database's folder can write a journal, so nothing of one is cut back or appended before
// every line is known to be what a creation writes. Its two lines must be printable ASCII,
// the first "alias localpart" with an alias the alias rule allows, the second the same two
// words the other way round; neither word forbidden; each length the start of a line in its
// file, or its end. A file that cannot be read throws its Failure.
std::optional<std::string> CreationJournalFault(const ServiceSettings& settings,
                                                const CreationJournal& journal);

}  // namespace quorax
