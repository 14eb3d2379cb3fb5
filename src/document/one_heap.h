// SPDX-License-Identifier: MIT
#pragma once

namespace tallywick {

/// Has every thread allocate from one heap. By default glibc gives each
/// thread that allocates an arena of its own, and what one thread frees
/// stays in its arena for that thread: a set read on the load's workers,
/// counted on a reader's thread and saved from another then held about
/// 1.6 times its size at the peak, where one heap holds 1.3 times. The
/// threads here mostly hand large pieces of work to each other rather than
/// allocate side by side, so sharing one heap costs no time that shows.
/// Call it first in main, before any thread starts.
void shareOneHeap();

} // namespace tallywick
