// Topple: the desktop window by default, the scriptable headless mode with
// --headless.
#include <cstring>

#include "frontends/common/options.h"

int RunDesktop(const topple::Options& options);
int RunHeadless(const topple::Options& options);

int main(int argc, char** argv) {
    topple::Options options;
    if (int rc = topple::ParseOptions(argc, argv, options); rc >= 0) return rc;
    return options.headless ? RunHeadless(options) : RunDesktop(options);
}
