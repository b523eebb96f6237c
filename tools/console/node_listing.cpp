#include "tools/console/node_listing.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/files/files.h"
#include "platform/view/console_folder.h"
#include "platform/view/console_socket.h"
#include "terminal/console_messages.h"
#include "tools/console/console_command.h"
#include "tools/console/door_trust.h"
#include "tools/console/shown_text.h"

namespace quorax {

namespace {

constexpr std::chrono::seconds kAnswerPatience{3};

// One door asked for its call.
struct NodeQuestion {
  int node = 0;
  std::unique_ptr<FileDescriptor> connection;
  ConsoleMessageReader reader;
  std::optional<CallSummary> summary;
  std::string problem;  // why the server was not asked: it is not the door's
};

std::map<int, std::string> SocketsIn(const std::string& folder) {
  std::map<int, std::string> sockets;
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return sockets;
  while (const dirent* entry = ::readdir(directory)) {
    if (const std::optional<int> node = NodeOfConsoleSocketName(entry->d_name)) {
      sockets.emplace(*node, folder + "/" + entry->d_name);
    }
  }
  ::closedir(directory);
  return sockets;
}

// The doors that answer a connection, each sent the question unless its server is not the
// door's user; sockets left by a door that ended refuse the connection and are left out.
std::vector<NodeQuestion> AskDoors(const std::map<int, std::string>& sockets, uid_t doorUser) {
  std::vector<NodeQuestion> questions;
  for (const auto& [node, path] : sockets) {
    const int socket = ConnectConsoleSocket(path, true);
    if (socket < 0 && errno != EAGAIN) continue;
    NodeQuestion question;
    question.node = node;
    if (socket >= 0) {
      question.connection = std::make_unique<FileDescriptor>(socket);
      question.problem = ServerProblem(path, socket, doorUser);
    }
    if (socket >= 0 && question.problem.empty()) {
      const std::string frame = FrameConsoleMessage(ConsoleMessageKind::kQuery);
      ::send(socket, frame.data(), frame.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    questions.push_back(std::move(question));
  }
  return questions;
}

// Reads one question's answer as far as it has come; true once nothing more will come.
bool TakeAnswer(NodeQuestion& question) {
  std::array<char, 512> chunk{};
  const ssize_t got = ::recv(question.connection->get(), chunk.data(), chunk.size(), MSG_DONTWAIT);
  if (got < 0) return errno != EAGAIN && errno != EINTR;
  if (got == 0) return true;
  question.reader.Feed(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
  const std::optional<ConsoleMessage> answer = question.reader.Next();
  if (answer && answer->kind == ConsoleMessageKind::kSummary) {
    question.summary = DecodeCallSummary(answer->payload);
  }
  return answer.has_value() || question.reader.Broken();
}

void AwaitAnswers(std::vector<NodeQuestion>& questions) {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerPatience;
  std::vector<NodeQuestion*> waiting;
  for (NodeQuestion& question : questions) {
    if (question.connection && question.problem.empty()) waiting.push_back(&question);
  }
  while (!waiting.empty()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return;
    std::vector<pollfd> entries;
    for (const NodeQuestion* question : waiting) {
      entries.push_back({question->connection->get(), POLLIN, 0});
    }
    if (::poll(entries.data(), entries.size(), static_cast<int>(left.count())) <= 0) return;
    std::vector<NodeQuestion*> still;
    for (std::size_t i = 0; i < waiting.size(); ++i) {
      if (entries[i].revents == 0 || !TakeAnswer(*waiting[i])) still.push_back(waiting[i]);
    }
    waiting = std::move(still);
  }
}

std::string NodeLine(const NodeQuestion& question) {
  std::array<char, 32> node{};
  std::snprintf(node.data(), node.size(), "%4d  ", question.node);
  if (!question.problem.empty())
    return std::string(node.data()) + "(not asked: " + question.problem + ")";
  if (!question.summary) return std::string(node.data()) + "(the door is busy and did not answer)";
  std::array<char, 16> minutes{};
  std::snprintf(minutes.data(), minutes.size(), "%12d", question.summary->minutesLeft);
  std::string name = ShownText(std::string_view(question.summary->callerName).substr(0, 40));
  const std::size_t width = 30;
  std::size_t glyphs = 0;
  for (char byte : name) glyphs += (static_cast<uint8_t>(byte) & 0xC0) != 0x80 ? 1 : 0;
  if (glyphs < width) name.append(width - glyphs, ' ');
  return std::string(node.data()) + name + minutes.data();
}

}  // namespace

int ListNodes(const std::string& folder, std::ostream& out, std::ostream& err) {
  const ConsoleFolderTrust trust = TrustConsoleFolder(folder);
  if (!trust.doorUser && !trust.missing) {
    err << "quorax-console: not listing: " << trust.problem << ".\n";
    return kConsoleRefused;
  }
  std::vector<NodeQuestion> questions =
      AskDoors(SocketsIn(folder), trust.doorUser.value_or(::geteuid()));
  if (questions.empty()) {
    err << "quorax-console: no door is running (no console socket answers in " << folder << ").\n";
    return kConsoleRefused;
  }
  AwaitAnswers(questions);
  out << "Node  Caller                        Minutes left\n";
  for (const NodeQuestion& question : questions) out << NodeLine(question) << "\n";
  return kConsoleDone;
}

}  // namespace quorax
