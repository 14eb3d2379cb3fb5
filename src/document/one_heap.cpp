// SPDX-License-Identifier: MIT
#include "document/one_heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tallywick {

// Caps glibc's malloc at one arena; on other platforms it does nothing.
void shareOneHeap()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

} // namespace tallywick
