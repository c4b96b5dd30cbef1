cmake_minimum_required(VERSION 3.20)
# The player's rooms keep to themselves: run as a test with -DPLAYER_DIR=<source>/player.
# - A window includes no other window's header, nor the media interface's; only the main window
#   includes its companions' and the media interface's, since it creates them.
# - The session and the media interface include no window at all, and the session not the media
#   interface either: windows and the media interface observe the session, never the reverse.
# Every rule broken is told, and the check fails.

set(companions PlaylistDlg.h EqualizerDlg.h LyricsDlg.h SkinDlg.h)
set(broken "")

function(vox_player_includes file out)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]+\"player/")
    set(headers "")
    foreach(line ${lines})
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
        list(APPEND headers ${header})
    endforeach()
    set(${out} ${headers} PARENT_SCOPE)
endfunction()

file(GLOB windows ${PLAYER_DIR}/windows/*.cpp ${PLAYER_DIR}/windows/*.h)
foreach(file ${windows})
    get_filename_component(own ${file} NAME_WE)
    vox_player_includes(${file} headers)
    foreach(header ${headers})
        get_filename_component(name ${header} NAME)
        get_filename_component(stem ${header} NAME_WE)
        set(creator FALSE)
        if(own STREQUAL "PlayerDlg" AND file MATCHES "\\.cpp$")
            set(creator TRUE)
        endif()
        if(header MATCHES "^player/mpris/" AND NOT creator)
            list(APPEND broken "${file}: ${header}")
        elseif(header MATCHES "^player/windows/.*Dlg\\.h$" AND NOT stem STREQUAL own)
            if(NOT (creator AND name IN_LIST companions))
                list(APPEND broken "${file}: ${header}")
            endif()
        endif()
    endforeach()
endforeach()

file(GLOB observed ${PLAYER_DIR}/session/* ${PLAYER_DIR}/mpris/*)
foreach(file ${observed})
    vox_player_includes(${file} headers)
    foreach(header ${headers})
        if(header MATCHES "^player/windows/" OR
           (file MATCHES "/session/[^/]*$" AND header MATCHES "^player/mpris/"))
            list(APPEND broken "${file}: ${header}")
        endif()
    endforeach()
endforeach()

if(broken)
    list(JOIN broken "\n  " text)
    message(FATAL_ERROR "includes across the player's rooms:\n  ${text}")
endif()
