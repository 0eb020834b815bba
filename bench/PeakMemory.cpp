// SPDX-License-Identifier: MIT
// Runs a command with its standard output thrown away and prints its peak resident memory in
// KiB. The benchmark cannot read that of its own children: Linux carries the peak of the
// process that started a program over into it, and the benchmark itself is large.

#include <cstdio>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    const pid_t nPid = fork();
    if (nPid == 0) {
        const int nNull = open("/dev/null", O_RDWR);
        dup2(nNull, STDIN_FILENO);
        dup2(nNull, STDOUT_FILENO);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int nStatus = 0;
    rusage usage{};
    if (nPid < 0 || wait4(nPid, &nStatus, 0, &usage) != nPid)
        return 1;
    std::printf("%ld\n", usage.ru_maxrss);
    return WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0 ? 0 : 1;
}
