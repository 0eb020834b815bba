// SPDX-License-Identifier: MIT
#include "platform/StandardDescriptors.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
bool g_abClosed[3] = {};
} // namespace

void OpenClosedStandardDescriptors() {
    for (int nFd = 0; nFd <= 2; ++nFd) {
        if (::fcntl(nFd, F_GETFD) != -1 || errno != EBADF)
            continue;
        g_abClosed[nFd] = true;
        // The lower ones are open by now, so open() gives this very number. Without a /dev/null
        // (a bare chroot) the descriptor stays closed; standard output then still counts as not
        // writable.
        const int nNull = ::open("/dev/null", nFd == 0 ? O_RDONLY : O_WRONLY);
        if (nNull >= 0 && nNull != nFd) {
            ::dup2(nNull, nFd);
            ::close(nNull);
        }
    }
}

bool IsStandardOutputWritable() {
    if (g_abClosed[1])
        return false;
    const int nFlags = ::fcntl(1, F_GETFL);
    return nFlags != -1 && (nFlags & O_ACCMODE) != O_RDONLY;
}
