#include "platform/Help.h"

void ShowHelp(QWidget*, const QString&) {}
