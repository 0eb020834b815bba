# SPDX-License-Identifier: MIT
# The Debian package, made by CPack from the install rules: `scripts/dev package` configures a
# Release build for the prefix /usr and runs cpack. Depends is worked out from the binaries by
# dpkg-shlibdeps; nothing is run when the package is installed or removed, since the desktop,
# icon and manual-page caches update themselves through their own packages' triggers.
# The licence, in Debian's machine-readable form, where Debian keeps each package's.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wendrel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wendrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Wendrel/32 developers")
set(WENDREL_MAINTAINER "The Wendrel/32 developers <wendrel@users.noreply.github.com>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT ${WENDREL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${WENDREL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client for Finger, Whois, CCSO Ph, DNS lookup and ping")
set(CPACK_PACKAGE_DESCRIPTION
    "The Wendrel/32 runs a Finger query, a Whois query, a CCSO Ph query, a DNS lookup and an ICMP
ping from one window, and writes every result into one read-only transcript that can be
searched, copied, printed and saved as text. wendrel-query runs the same queries from a
terminal or a script and writes the transcript to standard output.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/wendrel/wendrel")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The prefix the paths compiled into the program (where Ping looks for the echo library) were
# worked out for.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
