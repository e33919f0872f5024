#pragma once

// Work items on a small pool of threads. Items run in the order queued;
// WT_EXECUTELONGFUNCTION lets the pool add a thread when all are busy, so
// a long item does not hold back short ones. At process exit the pool
// finishes the queued items and joins its threads.

#include "platform/win/thread.h"
#include "platform/win/types.h"

constexpr ULONG WT_EXECUTEDEFAULT = 0x00000000;
constexpr ULONG WT_EXECUTELONGFUNCTION = 0x00000010;

BOOL QueueUserWorkItem(LPTHREAD_START_ROUTINE function, LPVOID context, ULONG flags);

namespace platform {

// Blocks until every queued item has run, for shutdown and tests.
void WaitForQueuedWorkItems();

}  // namespace platform
