// Feeds arbitrary bytes to the TRIBBS.SYS reader and writes the result back: no crash, and
// the write-back settles. A port speed of "LOCAL" beside another connect speed is written as
// "0", which reads back as the connect speed, so the second write-back is the fixed point.
#include <cstddef>
#include <cstdint>

#include "dropfile/tribbs.h"
#include "fuzz/text_drop_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return quorax::fuzz::FuzzTextDropFile(data, size, "TRIBBS.SYS", quorax::ReadTriBbs,
                                        quorax::WriteTribbsSys, {.settlingPasses = 1});
}
