// SPDX-License-Identifier: MIT
#include "test_main.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace tallywick::testing {
namespace {

// Filled by the test files' static initialisers, before main runs.
std::map<std::string, RunTest> &registry()
{
    static std::map<std::string, RunTest> tests;
    return tests;
}

std::string testName(const char *file)
{
    std::string name(file);
    if (const auto slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    return name;
}

} // namespace

bool registerTest(const char *file, RunTest run)
{
    registry().emplace(testName(file), run);
    return true;
}

} // namespace tallywick::testing

int main(int argc, char **argv)
{
    const auto &tests = tallywick::testing::registry();
    const auto found = argc > 1 ? tests.find(argv[1]) : tests.end();
    if (found == tests.end()) {
        std::fprintf(stderr, "Usage: %s TEST [QTest options]\nTests:", argv[0]);
        for (const auto &[name, run] : tests)
            std::fprintf(stderr, " %s", name.c_str());
        std::fprintf(stderr, "\n");
        return 2;
    }
    // QTest takes the arguments after the test's name as its own.
    argv[1] = argv[0];
    return found->second(argc - 1, argv + 1);
}
