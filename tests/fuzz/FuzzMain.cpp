// SPDX-License-Identifier: MIT
// Runs a fuzz target over files, without libFuzzer: every build checks that the seed corpus and
// every input once found still pass. Arguments are files or folders of files.

#include "FuzzCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

bool RunFile(const QString& strPath) {
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(strPath));
        return false;
    }
    const QByteArray data = file.readAll();
    std::fprintf(stderr, "%s\n", qPrintable(strPath));
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.constData()),
                           static_cast<size_t>(data.size()));
    return true;
}

} // namespace

int main(int argc, char** argv) {
    int nRun = 0;
    for (int i = 1; i < argc; ++i) {
        const QString strArg = QString::fromLocal8Bit(argv[i]);
        if (QFileInfo(strArg).isDir()) {
            const QDir dir(strArg);
            for (const QString& strName : dir.entryList(QDir::Files, QDir::Name)) {
                if (!RunFile(dir.filePath(strName)))
                    return 1;
                ++nRun;
            }
        } else {
            if (!RunFile(strArg))
                return 1;
            ++nRun;
        }
    }
    std::fprintf(stderr, "%d inputs passed\n", nRun);
    return nRun > 0 ? 0 : 1;
}
