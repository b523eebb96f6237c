#include "alias/program_information.h"

#include <string_view>

#include "alias/quorax.h"
#include "terminal/text.h"

namespace quorax {

namespace {

constexpr std::string_view kUsage =
    "Usage: quorax CONFIG [/FD]\n"
    "       quorax CONFIG LOCAL\n"
    "       quorax --help | --version\n"
    "\n"
    "A BBS door that gives each caller an internet e-mail alias. The BBS starts it for one\n"
    "caller, in the folder for its logs (Quorax.ERR, WICKER.ERR), with these words:\n"
    "  CONFIG  the configuration file, nine lines (below)\n"
    "  /FD     the caller's line is standard input and output, whatever local marks the drop\n"
    "          file holds; without it, the serial port COMn of the drop file: the device in\n"
    "          $COMn, by default /dev/ttyS(n-1); a DOOR32.SYS drop file hands the line over\n"
    "          itself\n"
    "  LOCAL   a local run for the sysop at this terminal: no drop file, no line\n"
    "\n"
    "The configuration file, one line each:\n"
    "  1  the drop file's path; %PCBDRIVE% %PCBDIR% %PCBNODE% %WCNODEID% are replaced\n"
    "  2  the BBS's name\n"
    "  3  the sysop's first name\n"
    "  4  the sysop's last name\n"
    "  5  the alias database, or a PostgreSQL URI (postgresql://...) holding the aliases\n"
    "  6  the user list (not used with a URI, but it must be there)\n"
    "  7  the forbidden-alias list\n"
    "  8  the address suffix: \"@\" and the domain\n"
    "  9  not used, but it must be there\n"
    "\n"
    "More in quorax(1) and quorax-aliases(1); \"quorax-aliases CONFIG check\" checks an\n"
    "installation.\n";

}  // namespace

std::string VersionNumber() {
  // The door's version without its blank in front and the code-page-437 "ß" behind.
  const std::string version = Trim(kDoorVersion);
  return version.substr(0, version.size() - 1);
}

std::optional<std::string> InformationAsked(const std::vector<std::string>& arguments) {
  if (arguments.size() != 1) return std::nullopt;
  if (arguments[0] == "--help") return std::string(kUsage);
  if (arguments[0] == "--version") return "quorax " + VersionNumber() + "\n";
  return std::nullopt;
}

}  // namespace quorax
