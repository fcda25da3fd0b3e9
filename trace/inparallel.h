#pragma once

#include <functional>

// Runs work(begin, end) over consecutive slices of [0, count) on the calling
// thread and on the idle threads of Qt's global pool, and returns when every
// slice is done. Slices run in any order and at the same time, so work must
// write only what belongs to its own indices; anything whose order matters
// (diagnostics, lists) is gathered afterwards in index order, which keeps
// the result the same for any number of threads.
void inParallel(int count, const std::function<void(int begin, int end)> &work);
