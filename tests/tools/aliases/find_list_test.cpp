#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/aliases/alias_system.h"
#include "tools/aliases/tool_exit_codes.h"

namespace quorax {
namespace {

using testing::AliasSystem;
using testing::CrLfText;

// John has JS and two incoming aliases, Mary only her outgoing one; bob.old has an alias from
// before the user list, and a hand-made line repeats Mary's alias.
AliasSystem MadeSystem() {
  return AliasSystem(CrLfText({"JS john.smith", "sales john.smith", "ML mary.lee",
                               "support john.smith", "old bob.old", "ml bob.old", "NOBLANK"}),
                     CrLfText({"john.smith JS", "mary.lee ML"}));
}

TEST(Find, AnOutgoingAliasNamesItsOwner) {
  const testing::ToolRun run = MadeSystem().Run({"find", "JS"});
  EXPECT_EQ(run.out, "JS: outgoing alias of john.smith\n");
  EXPECT_EQ(run.exitCode, kToolDone);
}

TEST(Find, AnIncomingAliasIsFoundInAnotherCase) {
  const testing::ToolRun run = MadeSystem().Run({"find", "SALES"});
  EXPECT_EQ(run.out, "sales: incoming alias of john.smith\n");
  EXPECT_EQ(run.exitCode, kToolDone);
}

TEST(Find, AMissingAliasIsNotInUseAndExitsWithOne) {
  AliasSystem system = MadeSystem();
  const testing::ToolRun missing = system.Run({"find", "nobody"});
  EXPECT_EQ(missing.out, "nobody: not in use\n");
  EXPECT_EQ(missing.exitCode, kToolFoundNo);
  EXPECT_EQ(system.Run({"find", "Root"}).out, "Root: not in use, forbidden\n");
}

TEST(Find, TheFirstLineAnswersAndLaterLinesAreNoted) {
  const testing::ToolRun run = MadeSystem().Run({"find", "Ml"});
  EXPECT_EQ(run.out,
            "ML: outgoing alias of mary.lee\n"
            "ml: also on alias-database line 6, which check reports\n");
}

TEST(Find, ALineWithoutBlankHoldsItsWholeTextAsTheDoorSeesIt) {
  EXPECT_EQ(MadeSystem().Run({"find", "noblank"}).out,
            "NOBLANK: in use by an alias-database line without a local part\n");
}

TEST(List, EveryCallerInFileOrderWithOutgoingAndIncomingAliases) {
  const testing::ToolRun run = MadeSystem().Run({"list"});
  EXPECT_EQ(run.out,
            "john.smith: outgoing JS; incoming sales, support\n"
            "mary.lee: outgoing ML; incoming none\n"
            "bob.old: outgoing none; incoming old, ml\n");
  EXPECT_EQ(run.exitCode, kToolDone);
}

TEST(List, OneCallerByLocalPart) {
  AliasSystem system = MadeSystem();
  EXPECT_EQ(system.Run({"list", "mary.lee"}).out, "mary.lee: outgoing ML; incoming none\n");
  const testing::ToolRun missing = system.Run({"list", "Mary.Lee"});
  EXPECT_EQ(missing.out, "Mary.Lee: no aliases\n");
  EXPECT_EQ(missing.exitCode, kToolFoundNo);
}

}  // namespace
}  // namespace quorax
