#pragma once
// The program's help: HTML pages shown in a help window.

#include <QString>

class QWidget;

// Shows the help page of a topic ("index", "using-help", a command or dialog name); an unknown
// topic shows the index.
void ShowHelp(QWidget* pParent, const QString& strTopic);
