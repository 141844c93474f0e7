// Topple: the desktop window by default, the scriptable headless mode with
// --headless.
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "frontends/common/options.h"

int RunDesktop(const topple::Options& options);
int RunHeadless(const topple::Options& options);

// glibc's allocator, set for a game whose big blocks are short-lived (a
// music loop's buses, a scene's meshes): one arena for every thread, so the
// sound worker's freed blocks serve the main thread instead of staying in an
// arena of their own, and blocks of 128 KiB and more always mapped apart, so
// freeing them gives the pages back (by default that limit grows with every
// large block freed, and the heap keeps their pages).
static void TuneAllocator() {
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

int main(int argc, char** argv) {
    TuneAllocator();
    topple::Options options;
    if (int rc = topple::ParseOptions(argc, argv, options); rc >= 0) return rc;
    return options.headless ? RunHeadless(options) : RunDesktop(options);
}
