#include "settings/WindowPlacement.h"

BOOL ReadWindowPlacement(WINDOWPLACEMENT*) { return FALSE; }
void WriteWindowPlacement(const WINDOWPLACEMENT*) {}
BOOL GetWindowPlacement(const QWidget*, WINDOWPLACEMENT*) { return FALSE; }
BOOL SetWindowPlacement(QWidget*, const WINDOWPLACEMENT*) { return FALSE; }
