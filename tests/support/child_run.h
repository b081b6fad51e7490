#pragma once
#include <functional>

// What a body run in a child process gave.
struct ChildOutcome {
    bool finished = false;  // the body returned: it did not crash, hang or run out of time
    bool result = false;    // what it returned
    double megabytes = 0;   // growth of the resident set at its peak
};

// Runs body in a forked child, so that its peak memory is its own and a body
// that runs away or blocks takes nothing from the tests. With alarmSeconds, a
// body that has not returned by then is stopped and counts as not finished,
// so that a test of something that must not block fails instead of hanging.
ChildOutcome RunInChild(const std::function<bool()>& body, unsigned alarmSeconds = 0);
