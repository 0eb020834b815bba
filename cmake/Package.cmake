# SPDX-License-Identifier: MIT
# The Debian package, made by CPack from the install rules: `scripts/dev package` configures a
# Release build for the prefix /usr and runs cpack. Depends is worked out from the binaries by
# dpkg-shlibdeps, with libcap2-bin for the postinst, which gives the ICMP helper CAP_NET_RAW; it
# is all that runs when the package is installed or removed, since the desktop, icon and
# manual-page caches update themselves through their own packages' triggers.
set(WENDREL_DEBIAN_MAINTAINER "The Wendrel/32 developers <maintainers@wendrel.org>"
    CACHE STRING "The Maintainer field of the Debian package and its changelog")
set(WENDREL_MAINTAINER ${WENDREL_DEBIAN_MAINTAINER})
# The licence, in Debian's machine-readable form, where Debian keeps each package's.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wendrel)

# The upstream changelog and Debian's, made from CHANGELOG.md (cmake/Changelog.cmake) and
# compressed without a time stamp, so that the same text always packs to the same bytes.
set(WENDREL_DEBIAN_REVISION 1)
wendrel_debian_changelog(debian_changelog)
file(WRITE ${PROJECT_BINARY_DIR}/packaging/changelog.Debian "${debian_changelog}")
function(wendrel_compressed_doc source name)
    set(compressed ${PROJECT_BINARY_DIR}/packaging/${name}.gz)
    add_custom_command(
        OUTPUT ${compressed}
        COMMAND gzip -9 -n -c ${source} > ${compressed}
        DEPENDS ${source}
        COMMENT "Compressing ${name}")
    set(WENDREL_DOC_FILES ${WENDREL_DOC_FILES} ${compressed} PARENT_SCOPE)
endfunction()
set(WENDREL_DOC_FILES)
wendrel_compressed_doc(${WENDREL_CHANGELOG} changelog)
wendrel_compressed_doc(${PROJECT_BINARY_DIR}/packaging/changelog.Debian changelog.Debian)
add_custom_target(wendrel_changelogs ALL DEPENDS ${WENDREL_DOC_FILES})
install(FILES ${WENDREL_DOC_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wendrel)

# What lintian need not say about a package built outside Debian's archive.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME wendrel)

# The postinst gives the ICMP helper CAP_NET_RAW with setcap (libcap2-bin).
set(WENDREL_ICMP_HELPER_PATH ${CMAKE_INSTALL_FULL_LIBDIR}/wendrel/wendrel-icmp-helper)
configure_file(${PROJECT_SOURCE_DIR}/packaging/postinst.in ${PROJECT_BINARY_DIR}/packaging/postinst
    @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS libcap2-bin)
# RDAP speaks HTTPS and verifies its peers against the system's certificate store.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ca-certificates)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wendrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Wendrel/32 developers")
set(CPACK_PACKAGE_CONTACT ${WENDREL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${WENDREL_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client for Finger, Whois, RDAP, CCSO Ph, DNS lookup and ping")
# Lines of at most 79 characters, as Debian's tools show them.
set(CPACK_PACKAGE_DESCRIPTION
    "The Wendrel/32 runs a Finger query, a Whois query, an RDAP lookup, a CCSO Ph
query, a DNS lookup and an ICMP ping from one window, and writes every result
into one read-only transcript that can be searched, copied, printed and saved
as text.
wendrel-query runs the same queries from a terminal or a script and writes the
transcript to standard output.")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/wendrel/wendrel")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${WENDREL_DEBIAN_REVISION})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# The prefix the paths compiled into the program (where Ping looks for the echo library) were
# worked out for.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
