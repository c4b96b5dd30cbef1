cmake_minimum_required(VERSION 3.20)
# The player's windows keep to themselves: run as a test with -DPLAYER_DIR=<source>/player. A
# window includes no other window's header; only the main window includes its companions', since
# it creates them. (What each room may include at all is checked by cmake/LinkLayers.cmake.)
# Every rule broken is told, and the check fails.

set(companions PlaylistDlg.h EqualizerDlg.h LyricsDlg.h SkinDlg.h)
set(broken "")

file(GLOB windows ${PLAYER_DIR}/windows/*.cpp ${PLAYER_DIR}/windows/*.h)
foreach(file ${windows})
    get_filename_component(own ${file} NAME_WE)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"player/windows/.*Dlg\\.h\"")
    foreach(line ${lines})
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
        get_filename_component(name ${header} NAME)
        get_filename_component(stem ${header} NAME_WE)
        set(creator FALSE)
        if(own STREQUAL "PlayerDlg" AND file MATCHES "\\.cpp$")
            set(creator TRUE)
        endif()
        if(NOT stem STREQUAL own AND NOT (creator AND name IN_LIST companions))
            list(APPEND broken "${file}: ${header}")
        endif()
    endforeach()
endforeach()

if(broken)
    list(JOIN broken "\n  " text)
    message(FATAL_ERROR "includes across the player's windows:\n  ${text}")
endif()
