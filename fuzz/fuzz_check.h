#ifndef DASHBRIDGE_FUZZ_FUZZ_CHECK_H_
#define DASHBRIDGE_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>
#include <string>

// A failed property of a fuzz target: says which and why, then aborts so that libFuzzer
// records the input as a crash. Holds in every build type, unlike assert().
#define FUZZ_CHECK(condition, why)                                               \
  do {                                                                           \
    if (!(condition)) {                                                          \
      std::fprintf(stderr, "%s:%d: %s: %s\n", __FILE__, __LINE__, #condition,    \
                   std::string(why).c_str());                                    \
      std::abort();                                                              \
    }                                                                            \
  } while (0)

#endif  // DASHBRIDGE_FUZZ_FUZZ_CHECK_H_
