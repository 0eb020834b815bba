#pragma once
// The program's profile file in the test run's private configuration folder, and the seams that
// answer dialogs and message boxes, for the tests of the settings and of the view.

#include "platform/MessageBox.h"
#include "store/AppProfile.h"
#include "store/Profile.h"
#include "ui/ModalDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <ostream>
#include <vector>

// Readable strings in the test messages.
inline void PrintTo(const QString& str, std::ostream* pStream) {
    *pStream << '"' << str.toStdString() << '"';
}

namespace testprofile {

inline QString Path() {
    return CProfile::DefaultPath();
}

// Replaces the file and makes the program read it anew at its next use.
inline bool Write(const QByteArray& baContent) {
    QDir().mkpath(QFileInfo(Path()).absolutePath());
    QFile file(Path());
    const bool bOk = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                     file.write(baContent) == baContent.size();
    file.close();
    AfxResetProfile();
    return bOk;
}

// No profile at all, as for a new user.
inline void Remove() {
    QFile::remove(Path());
    AfxResetProfile();
}

inline QByteArray Read() {
    QFile file(Path());
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<no profile>");
    return file.readAll();
}

// The key=value lines of one section of the file, in file order.
inline QList<QByteArray> SectionLines(const QByteArray& baSection) {
    QList<QByteArray> lines;
    bool bIn = false;
    for (const QByteArray& line : Read().split('\n')) {
        if (line.startsWith('[')) {
            bIn = line == "[" + baSection + "]";
            continue;
        }
        if (bIn && line.contains('='))
            lines.append(line);
    }
    return lines;
}

} // namespace testprofile

struct RecordedMessage {
    QString strText;
    unsigned nType;
};

// Records message boxes instead of showing them, for as long as it lives.
class CMessageRecorder {
public:
    CMessageRecorder() {
        SetMessageBoxSeam([this](const QString& strText, unsigned nType) {
            m_messages.push_back({strText, nType});
            return IDOK;
        });
    }
    ~CMessageRecorder() { SetMessageBoxSeam({}); }
    CMessageRecorder(const CMessageRecorder&) = delete;
    CMessageRecorder& operator=(const CMessageRecorder&) = delete;

    std::vector<RecordedMessage> m_messages;
};

// Answers every modal dialog with the given function for as long as it lives; counts them.
class CDialogAnswer {
public:
    explicit CDialogAnswer(ModalDialogSeam answer) : m_answer(std::move(answer)) {
        SetModalDialogSeam([this](QDialog* pDialog) {
            ++m_nDialogs;
            return m_answer(pDialog);
        });
    }
    ~CDialogAnswer() { SetModalDialogSeam({}); }
    CDialogAnswer(const CDialogAnswer&) = delete;
    CDialogAnswer& operator=(const CDialogAnswer&) = delete;

    int m_nDialogs = 0;

private:
    ModalDialogSeam m_answer;
};
