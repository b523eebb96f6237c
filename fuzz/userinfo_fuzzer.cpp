// Feeds arbitrary bytes to the USERINFO.DAT reader and writes the result back.
#include <cstddef>
#include <cstdint>

#include "dropfile/userinfo.h"
#include "fuzz/text_drop_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return quorax::fuzz::FuzzTextDropFile(data, size, "USERINFO.DAT", quorax::ReadUserInfo,
                                        quorax::WriteUserinfoDat);
}
