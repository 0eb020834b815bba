// SPDX-License-Identifier: MIT
#pragma once
// The program's help: HTML pages shown in a help window.

#include <QString>
#include <QUrl>

class QTextBrowser;
class QWidget;

// Shows the help page of a topic ("index", "using-help", a command or dialog name) in the help
// window of pParent's window, opening it when needed; an unknown topic shows the index. The help
// window of a dialog stays usable while the dialog is modal and closes with it.
void ShowHelp(QWidget* pParent, const QString& strTopic);

// The address of a topic's page; an unknown topic gives the index's.
QUrl HelpPageUrl(const QString& strTopic);
bool HelpPageExists(const QString& strTopic);
// The text of a topic's page, or an empty text.
QString HelpPageText(const QString& strTopic);

// The browser of the help window that ShowHelp opened for pParent's window, or nullptr.
QTextBrowser* FindHelpBrowser(const QWidget* pParent);
