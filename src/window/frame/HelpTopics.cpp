// SPDX-License-Identifier: MIT
#include "frame/HelpTopics.h"

#include "platform/CommandIds.h"

namespace {
// One row ties a command id to the name of its help page. The pointer refers to a string literal,
// so a row owns nothing.
struct CommandTopic {
    unsigned nID;
    const char* pszTopic;
};

// Commands may share a topic, as the three find commands do, but each id needs just one row,
// because the lookup stops at the first match. The order of the rows is also the order of the list
// HelpTopics returns.
const CommandTopic COMMAND_TOPICS[] = {
    {ID_FILE_PRINT, "print"},
    {ID_FILE_PRINT_PREVIEW, "print-preview"},
    {ID_FILE_PRINT_SETUP, "print-setup"},
    {ID_FILE_SAVE_AS_TEXT, "save-as-text"},
    {ID_APP_EXIT, "exit"},
    {ID_EDIT_COPY, "copy"},
    {ID_DELETE, "delete"},
    {ID_EDIT_SELECT_ALL, "select-all"},
    {ID_EDIT_FIND, "find"},
    {ID_EDIT_REPEAT, "find"},
    {ID_EDIT_FIND_PREVIOUS, "find"},
    {ID_REMOVE_ENTRY, "remove-entry"},
    {ID_CLEAR_HISTORY, "clear-history"},
    {ID_CLEAR_WINDOW, "clear-window"},
    {ID_FINGER, "finger"},
    {ID_WHOIS, "whois"},
    {ID_PH, "ph"},
    {ID_DNS_LOOKUP, "dns-lookup"},
    {ID_DNS_RECORDS, "dns-records"},
    {ID_PING, "ping"},
    {ID_RDAP_LOOKUP, "rdap-lookup"},
    {ID_CANCEL_ACTION, "cancel-action"},
    {ID_WINSOCK_INFO, "winsock-info"},
    {ID_VIEW_TOOLBAR, "toolbar"},
    {ID_TOGGLE_INPUT_BAR, "input-bar"},
    {ID_TOGGLE_CANCEL_BUTTON, "cancel-button"},
    {ID_VIEW_STATUS_BAR, "status-bar"},
    {ID_RESTORE_TOOLBARS, "restore-toolbars"},
    {ID_PREFERENCES, "preferences"},
    {ID_CHOOSE_FONT, "font"},
    {ID_SAVE_OPTIONS, "save-options"},
    {ID_HELP_INDEX, "index"},
    {ID_HELP_USING, "using-help"},
    {ID_CONTEXT_HELP, "using-help"},
    {ID_HELP, "using-help"},
    {ID_DEFAULT_HELP, "index"},
    {ID_APP_ABOUT, "about"},
};

// Pages that belong to no single command.
const char* const OTHER_TOPICS[] = {"transcript", "keys"};
} // namespace

QString HelpTopicForCommand(unsigned nID) {
    for (const CommandTopic& topic : COMMAND_TOPICS) {
        if (topic.nID == nID)
            return QString::fromLatin1(topic.pszTopic);
    }
    return {};
}

// Builds the list anew on each call, with command topics in table order. ID_EDIT_FIND adds "find";
// the rows of ID_EDIT_REPEAT and ID_EDIT_FIND_PREVIOUS then add nothing.
QStringList HelpTopics() {
    QStringList astrTopics;
    for (const CommandTopic& topic : COMMAND_TOPICS) {
        const QString strTopic = QString::fromLatin1(topic.pszTopic);
        if (!astrTopics.contains(strTopic))
            astrTopics.append(strTopic);
    }
    // Appended without the duplicate check, so a name here must not also stand in COMMAND_TOPICS.
    for (const char* pszTopic : OTHER_TOPICS)
        astrTopics.append(QString::fromLatin1(pszTopic));
    return astrTopics;
}
