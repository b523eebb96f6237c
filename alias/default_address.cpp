#include "alias/default_address.h"

#include "terminal/text.h"

namespace quorax {

std::string LocalPartOfName(std::string_view fullName) {
  const std::string name = LowerCase(fullName);
  std::string localPart;
  std::size_t at = name.find_first_not_of(' ');
  while (at != std::string::npos) {
    const std::size_t end = name.find(' ', at);
    if (!localPart.empty()) localPart += '.';
    localPart += name.substr(at, end - at);
    at = name.find_first_not_of(' ', end);
  }
  return localPart;
}

void DeriveDefaultAddress(AliasService& service) {
  const std::string& name = service.door.caller.FullName;
  if (name.find(' ') == std::string::npos) service.SingleWordName = true;
  service.DefaultLocalPart = service.SingleWordName ? LowerCase(name) : LocalPartOfName(name);
  service.DefaultAddress = service.DefaultLocalPart + service.settings.AddressSuffix;
}

}  // namespace quorax
