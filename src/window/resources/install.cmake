# SPDX-License-Identifier: MIT
# The desktop entry, the AppStream metainfo and the program icon, so that the program shows in a
# desktop's menu and software centre. All three are named by the application id, which is also the
# name the running window gives the desktop. The icon PNGs are drawn at build time by the same
# code that draws the window's icon.
set(WENDREL_ICON_SIZES 16 24 32 48 64 128 256)
set(WENDREL_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)

add_executable(wendrel-icons ${CMAKE_CURRENT_SOURCE_DIR}/app/IconTool.cpp)
target_link_libraries(wendrel-icons PRIVATE wendrel_window)

set(WENDREL_ICON_FILES)
foreach(size ${WENDREL_ICON_SIZES})
    list(APPEND WENDREL_ICON_FILES ${WENDREL_ICON_DIR}/${size}/wendrel.png)
endforeach()
add_custom_command(
    OUTPUT ${WENDREL_ICON_FILES}
    COMMAND wendrel-icons ${WENDREL_ICON_DIR} ${WENDREL_ICON_SIZES}
    DEPENDS wendrel-icons
    COMMENT "Drawing the program icon")
add_custom_target(wendrel_icons ALL DEPENDS ${WENDREL_ICON_FILES})

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/resources/${WENDREL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The metainfo's releases come from CHANGELOG.md (cmake/Changelog.cmake).
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/resources/${WENDREL_APP_ID}.metainfo.xml.in
    ${WENDREL_METAINFO_FILE} @ONLY)
install(FILES ${WENDREL_METAINFO_FILE}
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size ${WENDREL_ICON_SIZES})
    install(FILES ${WENDREL_ICON_DIR}/${size}/wendrel.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${WENDREL_APP_ID}.png)
endforeach()
