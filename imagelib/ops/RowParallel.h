#pragma once
// Row-parallel execution for pixel operations. The rows [0, rows) are split
// into bands of whole rows on one thread pool shared by all operations; every
// row goes to exactly one call of the body, so an operation whose rows are
// independent gives the same bytes as a serial run. Jobs below a size
// threshold, and every job while the thread limit is 1, run on the calling
// thread. The calling thread always works on bands itself, so nested calls and
// calls from several threads at once cannot deadlock. An exception thrown by
// the body ends its band; the first one is rethrown on the calling thread
// once every band has ended.
#include <cstdint>
#include <functional>

namespace rastel {

// body(first, last) handles rows first..last-1. costPerRow is the work of one
// row in pixel visits (usually the row's width); it decides the band count.
void ForRows(int rows, int64_t costPerRow, const std::function<void(int first, int last)>& body);

// Limit on the threads one job uses: 1 = serial, 0 = one per core (default).
void SetRowThreads(int n);
int RowThreads();

// Test hook: split every job of more than one row into n bands whatever its
// cost (at most one row a band); 0 = by cost (default).
void SetRowBands(int n);

}  // namespace rastel
