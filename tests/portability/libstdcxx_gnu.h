// Forced into every file of `posix-check`, before anything else. On GNU/Linux, libstdc++ is built
// against glibc's GNU extensions and its C++20 headers call two of them (a clock-aware condition
// wait, and the futex system call behind std::atomic waits). Declared here exactly as glibc
// declares them, they let those headers compile while every other declaration the game sees is
// plain POSIX. Elsewhere, where the C++ library needs no such help, this header is empty.
#ifndef QUENTHAR_LIBSTDCXX_GNU_H
#define QUENTHAR_LIBSTDCXX_GNU_H
#if __has_include(<gnu/libc-version.h>)
#include <pthread.h>
#include <time.h>

extern "C" {
int pthread_cond_clockwait(pthread_cond_t* cond, pthread_mutex_t* mutex, clockid_t clock,
                           const struct timespec* abstime);
long syscall(long number, ...) noexcept;
}
#endif
#endif
