// Feeds arbitrary bytes to the SFDOORS.DAT reader and writes the result back: no crash, and a
// file the writer produced reads and writes back to the same bytes.
#include <cstddef>
#include <cstdint>

#include "dropfile/sfdoors.h"
#include "fuzz/text_drop_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return quorax::fuzz::FuzzTextDropFile(data, size, "SFDOORS.DAT", quorax::ReadSfDoors,
                                        quorax::WriteSfdoorsDat);
}
