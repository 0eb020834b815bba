// SPDX-License-Identifier: MIT
// The yardstick of a Qt Core program's own start-up: an application object, nothing else.

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return 0;
}
