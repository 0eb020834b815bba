// SPDX-License-Identifier: MIT
// The yardstick window: a minimal QMainWindow with a QPlainTextEdit.
//   plain_window               shows it and ends at its first frame (see ShownProbe.h)
//   plain_window --memory FILE shows the file's text in the pane with one setPlainText and
//                              prints the resident memory before and after, in KiB

#include "BenchProcess.h"
#include "ShownProbe.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList astrArgs = QCoreApplication::arguments();
    std::unique_ptr<CShownProbe> pProbe;
    if (astrArgs.size() < 3)
        pProbe = std::make_unique<CShownProbe>();
    QMainWindow window;
    auto* pEdit = new QPlainTextEdit(&window);
    pEdit->setReadOnly(true);
    pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    window.setCentralWidget(pEdit);
    window.resize(1000, 700);
    window.show();
    if (pProbe)
        return QApplication::exec();

    QCoreApplication::processEvents();
    const long nBefore = ResidentKb();
    {
        QFile file(astrArgs.at(2));
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        const QByteArray bytes = file.readAll();
        pEdit->setPlainText(QString::fromUtf8(bytes));
    }
    pEdit->verticalScrollBar()->setValue(pEdit->verticalScrollBar()->maximum());
    pEdit->viewport()->repaint();
    QCoreApplication::processEvents();
    std::printf("%ld %ld\n", nBefore, ResidentKb());
    return 0;
}
