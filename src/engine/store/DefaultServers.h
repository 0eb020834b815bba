// SPDX-License-Identifier: MIT
#pragma once
// The servers a new user starts with; the profile's "DefaultWhoisServer" and "DefaultPhServer"
// keys override them.

// Answers for every kind of object and refers onward to the server that holds it.
constexpr const char* DEFAULT_WHOIS_SERVER = "whois.iana.org";
// The CCSO nameserver's home, under the service name that campus directories used.
constexpr const char* DEFAULT_PH_SERVER = "ph.uiuc.edu";
