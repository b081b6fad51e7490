#include "tests/support/child_run.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

ChildOutcome RunInChild(const std::function<bool()>& body, unsigned alarmSeconds) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        // The default action of the alarm ends the child, whatever call it is
        // stuck in.
        if (alarmSeconds > 0) alarm(alarmSeconds);
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        bool result = body();
        getrusage(RUSAGE_SELF, &after);
        ChildOutcome outcome{true, result, (after.ru_maxrss - before.ru_maxrss) / 1024.0};
        ssize_t written = ::write(pipeEnds[1], &outcome, sizeof outcome);
        _exit(written == (ssize_t)sizeof outcome ? 0 : 1);
    }
    close(pipeEnds[1]);
    ChildOutcome outcome;
    if (child > 0 && ::read(pipeEnds[0], &outcome, sizeof outcome) != (ssize_t)sizeof outcome) outcome = ChildOutcome{};
    close(pipeEnds[0]);
    if (child > 0) waitpid(child, nullptr, 0);
    return outcome;
}
