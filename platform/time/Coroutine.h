// Brings the C++20 coroutine library into std on both compilers: g++ has <coroutine>, while the
// web build's libc++ 13 only has <experimental/coroutine>.
#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
