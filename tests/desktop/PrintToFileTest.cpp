// SPDX-License-Identifier: MIT
// Print to a file with what the print dialog proposes, on the xcb platform.

#include "DesktopFixture.h"
#include "support/PrintToFileFixture.h"

namespace {

class PrintToFileTest : public PrintToFileFixture {
protected:
    QString SkipReason() const override {
        return DesktopSkipReason().isEmpty()
                   ? QString()
                   : QStringLiteral("needs an X display: ") + DesktopSkipReason();
    }
};

TEST_F(PrintToFileTest, TheProposedOutputFileIsWritable) {
    ExpectWritableProposal();
}

} // namespace
