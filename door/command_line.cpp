#include "door/command_line.h"

#include <vector>

#include "dropfile/conversions.h"
#include "terminal/text.h"

namespace quorax {

namespace {

std::vector<std::string> BlankSeparatedWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = line.find_first_not_of(' ');
  while (at != std::string_view::npos) {
    const std::size_t end = line.find(' ', at);
    words.emplace_back(line.substr(at, end == std::string_view::npos ? end : end - at));
    at = line.find_first_not_of(' ', end);
  }
  return words;
}

bool IsDigit(char character) {
  return character >= '0' && character <= '9';
}

// A word standing for the IRQ variable: %IRQ% in a word that begins with "/" or "*".
bool IsIrqVariableWord(std::string_view upperWord) {
  return (upperWord.starts_with('/') || upperWord.starts_with('*')) &&
         upperWord.find("%IRQ%") != std::string_view::npos;
}

bool IsOptionWord(std::string_view upperWord) {
  return upperWord == "LOCAL" || upperWord == "/FD" || upperWord.starts_with('*') ||
         IsIrqVariableWord(upperWord) ||
         (upperWord.size() > 1 && upperWord[0] == '/' && IsDigit(upperWord[1]));
}

// The IRQ variable when a word stands for it; otherwise the two characters after the "/" of
// the first word that begins with one, read as a number (so "/FD /5" gives 0).
int16_t IrqOf(const std::vector<std::string>& upperWords, std::string_view irqVariable) {
  for (const std::string& word : upperWords) {
    if (IsIrqVariableWord(word)) return TextToInt16(irqVariable);
  }
  for (const std::string& word : upperWords) {
    if (word.starts_with('/')) return TextToInt16(std::string_view(word).substr(1, 2));
  }
  return 0;
}

}  // namespace

CommandLineOptions ParseCommandLine(std::string_view commandLine, std::string_view irqVariable) {
  const std::vector<std::string> words = BlankSeparatedWords(commandLine);
  std::vector<std::string> optionWords;
  CommandLineOptions options;
  for (std::size_t index = 0; index < words.size(); ++index) {
    const std::string upper = UpperCase(words[index]);
    if (index == 0 && !IsOptionWord(upper)) {
      options.configurationPath = words[index];
      continue;
    }
    options.local = options.local || upper == "LOCAL";
    options.driverMode = options.driverMode || upper == "/FD";
    optionWords.push_back(upper);
  }
  options.irq = IrqOf(optionWords, irqVariable);
  return options;
}

}  // namespace quorax
