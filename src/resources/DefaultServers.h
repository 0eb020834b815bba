#pragma once
// The servers a new user starts with; the profile's "DefaultWhoisServer" and "DefaultPhServer"
// keys override them.

// Answers for every kind of object and refers onward to the server that holds it.
constexpr const char* DEFAULT_WHOIS_SERVER = "whois.iana.org";
constexpr const char* DEFAULT_PH_SERVER = "ns.uiuc.edu";
