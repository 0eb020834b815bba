#include "app/WendrelApp.h"

int main(int argc, char** argv) {
    CWendrelApp app(argc, argv);
    app.InitInstance();
    const int nResult = app.Run();
    const int nExit = app.ExitInstance();
    return nResult != 0 ? nResult : nExit;
}
