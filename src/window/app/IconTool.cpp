// SPDX-License-Identifier: MIT
// Writes the program icon as PNG files for the desktop's icon theme: wendrel-icons OUTPUT_DIR
// SIZE... makes OUTPUT_DIR/SIZE/wendrel.png for each size. The icon is the one the window
// shows, drawn by the same code.

#include "frame/Artwork.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Drawing needs no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: wendrel-icons OUTPUT_DIR SIZE...\n");
        return 2;
    }
    const QString strOutput = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        bool bOk = false;
        const int nSize = QByteArray(argv[i]).toInt(&bOk);
        if (!bOk || nSize < 16 || nSize > 1024) {
            std::fprintf(stderr, "wendrel-icons: not an icon size: %s\n", argv[i]);
            return 2;
        }
        const QString strFolder = strOutput + QStringLiteral("/%1").arg(nSize);
        if (!QDir().mkpath(strFolder) ||
            !ProgramIconImage(nSize).save(strFolder + QStringLiteral("/wendrel.png"), "PNG")) {
            std::fprintf(stderr, "wendrel-icons: cannot write %s/wendrel.png\n",
                         qPrintable(strFolder));
            return 1;
        }
    }
    return 0;
}
