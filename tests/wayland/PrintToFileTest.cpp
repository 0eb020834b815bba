// SPDX-License-Identifier: MIT
// Print to a file with what the print dialog proposes, on the Wayland platform, whose dialog
// makes up no file name of its own.

#include "WaylandFixture.h"
#include "support/PrintToFileFixture.h"

#include <QGuiApplication>

namespace {

class WaylandPrintToFileTest : public PrintToFileFixture {
protected:
    QString SkipReason() const override {
        return WaylandSkipReason().isEmpty()
                   ? QString()
                   : QStringLiteral("needs a Wayland compositor: ") + WaylandSkipReason();
    }
};

TEST_F(WaylandPrintToFileTest, TheProposedOutputFileIsWritable) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    ExpectWritableProposal();
}

} // namespace
