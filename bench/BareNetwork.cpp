// SPDX-License-Identifier: MIT
// The yardstick of what linking Qt Network adds to a Qt Core program's start-up, as it does to
// wendrel-query: the same bare application object, with Qt Network loaded beside Qt Core.

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return 0;
}
