#pragma once

#include <functional>

// Calls work(i) for every i from 0 to count - 1, on the global thread pool
// and on the calling thread at once, and returns when every call is done.
// The calling thread takes indices too, so the work gets done even when the
// pool is busy, and it never waits on a pool thread for an index no one
// has started: calling this from a pool thread cannot deadlock. work must
// be safe to call for different indices at once.
void parallelFor(int count, const std::function<void(int index)> &work);
