// SPDX-License-Identifier: MIT
// libFuzzer target: arbitrary bytes as one language file, on the read path
// the editor uses, then written, read back and written again.
#include "fuzz_checks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    if (const auto broken = tallywick::fuzz::checkFile(bytes)) {
        std::fprintf(stderr, "fuzz_read: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
