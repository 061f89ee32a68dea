#pragma once

// Checks for a test's child process (a whole program run in a process of its own): a failed
// check says what and where on standard error and makes the scenario function return 1.

#include <QtTest>

#include <cstdio>

#define CHILD_VERIFY(cond)                                                                         \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "FAILED: %s (line %d)\n", #cond, __LINE__);                       \
            return 1;                                                                              \
        }                                                                                          \
    } while (0)

#define CHILD_WAIT(cond, ms)                                                                       \
    do {                                                                                           \
        if (!QTest::qWaitFor([&]() { return bool(cond); }, ms)) {                                  \
            std::fprintf(stderr, "TIMED OUT: %s (line %d)\n", #cond, __LINE__);                    \
            return 1;                                                                              \
        }                                                                                          \
    } while (0)
