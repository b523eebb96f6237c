#include "alias/default_address.h"

#include "alias/local_part.h"

namespace quorax {

void DeriveDefaultAddress(AliasService& service) {
  const std::string& name = service.door.caller.FullName;
  if (name.find(' ') == std::string::npos) service.SingleWordName = true;
  service.DefaultLocalPart = LocalPartOfName(name);
  service.DefaultAddress = service.DefaultLocalPart + service.settings.AddressSuffix;
}

}  // namespace quorax
