// Programmer errors: the game asked for something that is not there (a
// scene, a handler, a method to call later, an easing, a scene reference a
// behaviour was built to have). The game carries on as best it can, but
// each one is a wiring fault to fix, so they all pass through one place: a
// line on stderr, and a hook the tests install to fail the test that
// caused it.
//
// What arrives from outside (a protocol line, a file) is checked by its
// reader and answered as an ordinary error; it never comes here.
#pragma once

#include <functional>
#include <string>

namespace topple {

// Prints "topple: <message>" to stderr and calls the hook, if any.
void ReportProgrammerError(const std::string& message);

using ProgrammerErrorHook = std::function<void(const std::string& message)>;
// Installs the hook (empty: none) and gives back the one it replaces.
ProgrammerErrorHook SetProgrammerErrorHook(ProgrammerErrorHook hook);

// For a behaviour's scene references: reports "<owner> has no <field>" when
// `ref` is null. True when it is there.
bool RequireRef(const void* ref, const char* owner, const char* field);

}  // namespace topple
