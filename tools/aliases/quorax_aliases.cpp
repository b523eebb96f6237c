// quorax-aliases: the sysop's tool for the door's alias files (see alias_tool.h).
#include <iostream>
#include <string>
#include <vector>

#include "platform/process/syslog_log.h"
#include "tools/aliases/alias_tool.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  quorax::Syslog log("quorax-aliases");
  return quorax::RunAliasTool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr,
                              log);
}
