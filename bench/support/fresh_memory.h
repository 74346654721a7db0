// The memory a timed run freed goes back to the system before the next run, untimed. Every run of either size then
// takes its results' memory fresh from the system, as a window's one read does. Without this the heap keeps the
// smaller run's results for the next iteration (a few dozen MB stay below the allocator's trim threshold) while a
// larger run's are given back, and a ratio of the two would set a run into reused memory against one that pays for
// the first touch of every page.
#pragma once

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace bench {

inline void releaseFreedMemory(benchmark::State& state)
{
    state.PauseTiming();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    state.ResumeTiming();
}

} // namespace bench
