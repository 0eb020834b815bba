// SPDX-License-Identifier: MIT
// The program's own start-up, as main() runs it, until its first frame is shown.

#include "ShownProbe.h"
#include "app/WendrelApp.h"

int main(int argc, char** argv) {
    CWendrelApp app(argc, argv);
    CShownProbe probe;
    app.InitInstance();
    return app.Run();
}
