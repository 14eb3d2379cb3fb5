// SPDX-License-Identifier: MIT
// libFuzzer target: sets of one to three language files (cut at 0xFF bytes)
// through the editor's load and group check, and the save of a set that
// matches.
#include "fuzz_checks.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // One folder for the whole run, in memory where there is a tmpfs.
    static QTemporaryDir folder(QDir(QStringLiteral("/dev/shm")).exists()
                                    ? QStringLiteral("/dev/shm/tallywick-fuzz-XXXXXX")
                                    : QDir::tempPath() + QStringLiteral("/tallywick-fuzz-XXXXXX"));
    if (!folder.isValid()) {
        std::fprintf(stderr, "fuzz_set: no temporary folder\n");
        std::abort();
    }
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    if (const auto broken = tallywick::fuzz::checkSet(input, folder.path())) {
        std::fprintf(stderr, "fuzz_set: %s\n", broken->c_str());
        std::abort();
    }
    return 0;
}
