// Tallymere fuzzing: the slow-input guard and checks that abort.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace FuzzSupport {

// An input of at most TimedMaxSize bytes whose call needs more than SlowLimitSeconds is a finding:
// a linear pass over 64 KiB takes milliseconds even under the sanitizers, a quadratic one seconds.
inline constexpr std::size_t TimedMaxSize = 65536;
inline constexpr double SlowLimitSeconds = 0.2;

// FUZZ_SLOW_LIMIT (seconds) overrides the limit, to fuzz on past a slow input already reported.
inline double SlowLimit() {
  static const double Limit = [] {
    const char* Text = std::getenv("FUZZ_SLOW_LIMIT");
    return Text ? std::atof(Text) : SlowLimitSeconds;
  }();
  return Limit;
}

[[noreturn]] inline void Fail(const char* What, const char* File, int Line) {
  std::fprintf(stderr, "FUZZ CHECK FAILED: %s (%s:%d)\n", What, File, Line);
  std::abort();
}

// CPU time of the calling thread: other work on a shared machine stretches wall time, not this.
inline double ThreadSeconds() {
  timespec Now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) * 1e-9;
}

// Runs Call (which must be repeatable); a slow call is run once more so that a lone hiccup
// (page faults of a fresh heap, a cold cache) is not reported, and aborts when it is slow again.
template <class F> void Timed(const char* What, std::size_t Size, F&& Call) {
  if (Size > TimedMaxSize) {
    Call();
    return;
  }
  double Best = 1e9;
  for (int Attempt = 0; Attempt < 2 && Best > SlowLimit(); ++Attempt) {
    const double Start = ThreadSeconds();
    Call();
    const double Took = ThreadSeconds() - Start;
    Best = Took < Best ? Took : Best;
  }
  if (Best > SlowLimit()) {
    std::fprintf(stderr, "SLOW INPUT: %s took %.3f s of CPU on %zu bytes (limit %.1f s)\n", What, Best, Size,
                 SlowLimit());
    std::abort();
  }
}

} // namespace FuzzSupport

#define FUZZ_CHECK(Condition)                                                                                  \
  do {                                                                                                         \
    if (!(Condition))                                                                                          \
      ::FuzzSupport::Fail(#Condition, __FILE__, __LINE__);                                                     \
  } while (0)
