#pragma once
// The standard coroutine types under their standard names. The browser build's C++ library
// still keeps them in <experimental/coroutine>; there they are named into std as well, so
// the rest of the engine writes std::coroutine_handle on every platform.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
