#include "door/command_line.h"

#include <gtest/gtest.h>

namespace quorax {
namespace {

TEST(ParseCommandLine, OptionsAreWholeWordsInAnyCase) {
  const struct {
    const char* line;
    const char* irqVariable;
    const char* configurationPath;
    bool local;
    bool driverMode;
    int16_t irq;
  } cases[] = {
      {"C:\\DOOR\\CFG.TXT", "", "C:\\DOOR\\CFG.TXT", false, false, 0},
      {"C:\\DOOR\\CFG.TXT /FD", "", "C:\\DOOR\\CFG.TXT", false, true, 0},
      {"C:\\DOOR\\CFG.TXT /5", "", "C:\\DOOR\\CFG.TXT", false, false, 5},
      {"C:\\DOOR\\CFG.TXT /%IRQ%", "7", "C:\\DOOR\\CFG.TXT", false, false, 7},
      {"cfg *%irq%", "11", "cfg", false, false, 11},
      {"C:\\DOOR\\CFG.TXT /FD /5", "", "C:\\DOOR\\CFG.TXT", false, true, 0},
      {"cfg /123", "", "cfg", false, false, 12},
      {"cfg *", "", "cfg", false, false, 0},
      {"cfg /fd local", "", "cfg", true, true, 0},
      {"local", "", "", true, false, 0},
      {"/FD cfg", "", "", false, true, 0},
      {"/usr/local/bbs/quorax.cfg", "", "/usr/local/bbs/quorax.cfg", false, false, 0},
      {"/bbs/LOCAL/cfg /bbs/local /FDX", "", "/bbs/LOCAL/cfg", false, false, 0},
      {"/home/bbs/Quorax.Cfg /5", "", "/home/bbs/Quorax.Cfg", false, false, 5},
      {"   cfg    /fd  ", "", "cfg", false, true, 0},
      {"", "", "", false, false, 0},
  };
  for (const auto& c : cases) {
    const CommandLineOptions options = ParseCommandLine(c.line, c.irqVariable);
    EXPECT_EQ(options.configurationPath, c.configurationPath) << c.line;
    EXPECT_EQ(options.local, c.local) << c.line;
    EXPECT_EQ(options.driverMode, c.driverMode) << c.line;
    EXPECT_EQ(options.irq, c.irq) << c.line;
  }
}

TEST(ParseCommandLine, OnlyTheWordLocalCounts) {
  EXPECT_TRUE(ParseCommandLine("cfg Local", "").local);
  EXPECT_TRUE(ParseCommandLine("LOCAL", "").local);
  EXPECT_FALSE(ParseCommandLine("/usr/local/quorax.cfg", "").local);
  EXPECT_FALSE(ParseCommandLine("cfg LOCALLY", "").local);
}

}  // namespace
}  // namespace quorax
