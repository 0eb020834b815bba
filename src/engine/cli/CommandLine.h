// SPDX-License-Identifier: MIT
#pragma once
// What both programs' command lines share: Qt's parser run over the arguments with the
// programs' own error messages ("unknown option --x", "option --x needs a value"), the version
// line, and the settings file that --config names.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

// Parses the arguments after the program's name with these options. A word after a single dash
// is a long option (-h is --help), "--" ends the options and values come as "--name value" or
// "--name=value". False with the reason in pstrError when an option is unknown or lacks its value.
bool ParseCommandLine(QCommandLineParser* pParser, const QList<QCommandLineOption>& options,
                      const QStringList& astrArgs, QString* pstrError);

// "wendrel-query (The Wendrel/32) 1.0.0\n"
QString VersionLine(const char* pszProgram);

// The path of the settings file an argument (as ArgumentsToText carries it) names, made
// absolute against the current folder.
QString ConfigFilePath(const QString& strArgument);

// Writes help or version text to standard output: 0, or 1 with a message on standard error when
// it could not be written.
int PrintInformation(const QString& strText, const char* pszProgram);
