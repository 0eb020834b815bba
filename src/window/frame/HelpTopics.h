// SPDX-License-Identifier: MIT
#pragma once
// Which help page tells about a command, and the list of every page of the help.

#include <QString>
#include <QStringList>

// The topic of a command (its page is help/<topic>.html); empty for a command without one.
QString HelpTopicForCommand(unsigned nID);
// Every topic with a page of its own.
QStringList HelpTopics();
