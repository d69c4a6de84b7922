#pragma once
// What a fuzz target does when an input breaks a property: say which one and abort, so that
// libFuzzer (or the corpus replay) stops and keeps the input.

#include <cstdio>
#include <cstdlib>

#define FUZZ_EXPECT(condition)                                                              \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)
