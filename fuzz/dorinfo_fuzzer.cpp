// Feeds arbitrary bytes to the DORINFO1.DEF reader and writes the result back.
#include <cstddef>
#include <cstdint>

#include "dropfile/dorinfo.h"
#include "fuzz/text_drop_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return quorax::fuzz::FuzzTextDropFile(data, size, "DORINFO1.DEF", quorax::ReadDorInfo,
                                        quorax::WriteDorinfoDef);
}
