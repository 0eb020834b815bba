// SPDX-License-Identifier: MIT
#pragma once
// The window's rows: a Finger query through the real frame on the offscreen platform against a
// loopback server, with the event loop, the pane's paints and Cancel watched as a user feels
// them.

#include <QByteArray>
#include <vector>

class CMainFrame;
class CReplyServer;

struct SStreamRun {
    bool bComplete = false;      // the transcript ends with the whole reply
    double dToLastLine = 0;      // seconds from the command to the last line shown
    double dShowOnce = 0;        // seconds one setPlainText of the final text takes in that view
    double dWorstGapMs = 0;      // the longest the event loop did not turn
    int nGapsOver100 = 0;        // how often it did not turn for more than 100 ms
    double dWorstProgressMs = 0; // the longest time without a paint that showed more lines
    long nResidentGrowthKb = 0;  // resident memory after the reply less before it
    qsizetype nTranscriptBytes = 0;
};

struct SCancelRun {
    bool bStopped = false;    // the request had ended when Cancel returned
    bool bCancelLine = false; // and the transcript ends with the cancel line
    double dMs = 0;           // from the press to the first paint showing everything received
};

// Runs the query once against pServer (its port mapped as "finger").
SStreamRun StreamReply(CMainFrame* pFrame, const CReplyServer& server, bool bShowOnce);
struct SConnectRun {
    bool bConnected = false; // the reply arrived
    double dWorstGapMs = 0;  // the longest the event loop did not turn meanwhile
    double dIdleGapMs = 0;   // the same loop's longest gap while idle as long (the yardstick)
};
// A Finger query to a name whose lookup answers dLateMs late, with a first address that refuses;
// the event loop is watched from the command to the reply.
SConnectRun ConnectLate(CMainFrame* pFrame, const CReplyServer& server, double dLateMs);

// Runs the query and presses Cancel dDelayMs after the command.
SCancelRun CancelReply(CMainFrame* pFrame, const CReplyServer& server, double dDelayMs);
