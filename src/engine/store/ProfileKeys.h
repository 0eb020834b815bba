// SPDX-License-Identifier: MIT
#pragma once
// Every section and key of the profile, with its default, in one place. The window, the command
// line, the font, the bar layout, the window placement and the ICMP library location all read
// these, so the two front ends cannot drift apart on what a key is called.

#include "platform/CommandIds.h"
#include "store/DefaultServers.h"

class CProfile;
class QString;

struct ProfileIntKey {
    const char* pszSection;
    const char* pszKey;
    int nDefault;
};

struct ProfileStringKey {
    const char* pszSection;
    const char* pszKey;
    const char* pszDefault;
};

int GetProfileInt(const CProfile& profile, const ProfileIntKey& key);
QString GetProfileString(const CProfile& profile, const ProfileStringKey& key);
void WriteProfileInt(CProfile& profile, const ProfileIntKey& key, int nValue);
void WriteProfileString(CProfile& profile, const ProfileStringKey& key, const QString& strValue);

namespace profile_keys {

// A history list: "Entries" counts the entries, stored under the keys "0", "1", ...
struct HistoryList {
    int nBoxId;
    const char* pszSection;
};
inline constexpr const char* HISTORY_ENTRIES = "Entries";
// In the order the lists are loaded: the Finger servers first, so that the first of them is
// what the Finger Server box shows at start.
inline constexpr HistoryList HISTORY_LISTS[] = {
    {IDC_FINGER_SERVER, "Hosts"},
    {IDC_QUERY, "Names"},
    {IDC_WHOIS_SERVER, "WhoisServers"},
    {IDC_PH_SERVER, "PhServers"},
};
const HistoryList& HistoryListOf(int nBoxId);

inline constexpr ProfileStringKey DEFAULT_WHOIS{"WhoisServers", "DefaultWhoisServer",
                                                DEFAULT_WHOIS_SERVER};
inline constexpr ProfileStringKey DEFAULT_PH{"PhServers", "DefaultPhServer", DEFAULT_PH_SERVER};

inline constexpr ProfileIntKey CLEAR_SCREEN{"Preferences", "ClearScreen", 0};
inline constexpr ProfileIntKey REMEMBER_WINDOW{"Preferences", "RememberWindow", 0};
inline constexpr ProfileIntKey REMEMBER_TOOLBAR{"Preferences", "RememberToolbar", 0};
inline constexpr ProfileIntKey FOLLOW_WHOIS_REFERRALS{"Preferences", "FollowWhoisReferrals", 1};
// The most transcript bytes the window keeps, in megabytes; a request that would pass it is
// cancelled. Not written back: the message at the limit names it.
inline constexpr ProfileIntKey TRANSCRIPT_LIMIT_MB{"Preferences", "TranscriptLimitMB", 256};

// The name server DNS Records asks, "ADDR[:PORT]"; empty for the system's.
inline constexpr ProfileStringKey DNS_SERVER{"DNS", "Server", ""};

inline constexpr ProfileStringKey WINDOW_POS{"Settings", "WindowPos", ""};

// RDAP: where the bootstrap files are, a server that skips them (empty: none), whether Whois
// runs where they name no service, and a PEM file of CA certificates trusted beside the
// system's (empty: none).
inline constexpr const char* RDAP_SECTION = "RDAP";
inline constexpr ProfileStringKey RDAP_BOOTSTRAP_URL{RDAP_SECTION, "BootstrapUrl",
                                                     "https://data.iana.org/rdap/"};
inline constexpr ProfileStringKey RDAP_SERVER{RDAP_SECTION, "Server", ""};
inline constexpr ProfileIntKey RDAP_FALLBACK_TO_WHOIS{RDAP_SECTION, "FallbackToWhois", 1};
inline constexpr ProfileStringKey RDAP_TRUSTED_CERTIFICATES{RDAP_SECTION, "TrustedCertificates",
                                                            ""};

// The bar layout as base64 of the window's state; the state leaves the status bar out.
inline constexpr const char* BAR_STATE_SECTION = "General";
inline constexpr ProfileStringKey BAR_STATE{BAR_STATE_SECTION, "BarState", ""};
inline constexpr ProfileIntKey STATUS_BAR{BAR_STATE_SECTION, "StatusBar", 1};

// The transcript font, as the fields of a LOGFONT.
inline constexpr const char* FONT_SECTION = "Font";
inline constexpr ProfileIntKey FONT_HEIGHT{FONT_SECTION, "Height", 14};
inline constexpr ProfileIntKey FONT_WEIGHT{FONT_SECTION, "Weight", 0};
inline constexpr ProfileIntKey FONT_ITALIC{FONT_SECTION, "Italic", 0};
inline constexpr ProfileIntKey FONT_UNDERLINE{FONT_SECTION, "Underline", 0};
inline constexpr ProfileIntKey FONT_PITCH_AND_FAMILY{FONT_SECTION, "PitchAndFamily", 0};
inline constexpr ProfileStringKey FONT_FACE_NAME{FONT_SECTION, "FaceName", "Courier New"};

// Where Ping finds the echo library: a file name or path, and the folders searched for a bare
// name (':'-separated); the defaults are worked out at run time.
inline constexpr const char* PING_SECTION = "Ping";
inline constexpr ProfileStringKey ICMP_LIBRARY{PING_SECTION, "IcmpLibrary", ""};
inline constexpr ProfileStringKey ICMP_LIBRARY_PATH{PING_SECTION, "IcmpLibraryPath", ""};
// How many echoes a ping sends.
inline constexpr ProfileIntKey PING_COUNT{PING_SECTION, "Count", 1};

} // namespace profile_keys
