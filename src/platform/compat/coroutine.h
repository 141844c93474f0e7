// C++20 coroutines on every toolchain we build with. The web build's libc++
// only ships the pre-standard <experimental/coroutine>, so the names we use
// are brought into one place here.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace topple::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace topple::co
#else
#include <experimental/coroutine>
namespace topple::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace topple::co
#endif
