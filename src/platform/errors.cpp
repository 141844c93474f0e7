#include "platform/errors.h"

#include <cstdio>
#include <utility>

namespace topple {
namespace {
// Inside a function, so that a hook installed while other files are
// initialised finds it already made.
ProgrammerErrorHook& Hook() {
    static ProgrammerErrorHook hook;
    return hook;
}
}  // namespace

void ReportProgrammerError(const std::string& message) {
    std::fprintf(stderr, "topple: %s\n", message.c_str());
    if (Hook()) {
        const ProgrammerErrorHook hook = Hook();  // it may replace itself
        hook(message);
    }
}

ProgrammerErrorHook SetProgrammerErrorHook(ProgrammerErrorHook hook) { return std::exchange(Hook(), std::move(hook)); }

bool RequireRef(const void* ref, const char* owner, const char* field) {
    if (ref) return true;
    ReportProgrammerError(std::string(owner) + " has no " + field);
    return false;
}

}  // namespace topple
