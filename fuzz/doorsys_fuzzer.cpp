// Feeds arbitrary bytes to the DOOR.SYS reader and writes the result back. Line 17 is left out
// of the comparison: the date rewriting takes apart any text, not only a date.
#include <cstddef>
#include <cstdint>

#include "dropfile/doorsys.h"
#include "fuzz/text_drop_file_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return quorax::fuzz::FuzzTextDropFile(data, size, "DOOR.SYS", quorax::ReadDoorSys,
                                        quorax::WriteDoorSys, {.unstableLine = 17});
}
