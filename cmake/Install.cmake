# Where `cmake --install build --prefix P` puts things, as Linux users and packagers expect:
# programs in P/bin, the engine's library in a folder of the suite's own, P/lib/voxliro (it is no
# public library: other programs do not link it, so it has no soname to manage), the player's
# skins, demo song and first playlist in P/share/voxliro, desktop entries in
# P/share/applications, AppStream metadata in P/share/metainfo, icons in P/share/icons/hicolor
# and manual pages in P/share/man. Programs find the library and the data relative to
# themselves, so a staged or moved tree works as well as the final one.
include(GNUInstallDirs)
set(VOX_ENGINE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/voxliro)
set(VOX_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/voxliro)
# The same folders seen from the programs' folder, which the programs are built with (the player
# looks for the engine and its data there).
file(RELATIVE_PATH VOX_ENGINE_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${VOX_ENGINE_INSTALL_DIR})
file(RELATIVE_PATH VOX_DATA_FROM_BIN ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_PREFIX}/${VOX_DATA_INSTALL_DIR})
add_compile_definitions(VOX_ENGINE_FROM_BIN="${VOX_ENGINE_FROM_BIN}"
                        VOX_DATA_FROM_BIN="${VOX_DATA_FROM_BIN}")

# Runtime paths. The loader reads an empty entry as the working folder, so a library lying there
# would be loaded; CMake, when it edits a target's rpath at install time, gives the build tree's
# rpath a trailing ':' (and pads a short one with more). So no target here is edited that way:
# a target that links no shared library of ours has no rpath at all; one that links ours is
# built with the folders of those libraries as its rpath (its build tree runs as it is), and its
# installed copy in PREFIX/bin gets "$ORIGIN/../LIBDIR/voxliro" in place of that.
function(vox_set_runpaths)
    vox_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
            continue()
        endif()
        set(folders "")
        vox_link_closure(${target} steps)
        foreach(step ${steps})
            string(REGEX REPLACE "^.*>" "" linked "${step}")
            if(TARGET ${linked})
                get_target_property(linked_type ${linked} TYPE)
                get_target_property(imported ${linked} IMPORTED)
                if(linked_type STREQUAL "SHARED_LIBRARY" AND NOT imported)
                    get_target_property(folder ${linked} BINARY_DIR)
                    list(APPEND folders ${folder})
                endif()
            endif()
        endforeach()
        list(REMOVE_DUPLICATES folders)
        set_target_properties(${target} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                                                   INSTALL_RPATH "${folders}")
        if(folders AND type STREQUAL "EXECUTABLE")
            install(CODE "
                set(file \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>\")
                if(EXISTS \"\${file}\")
                    file(RPATH_SET FILE \"\${file}\" NEW_RPATH \"\\\$ORIGIN/${VOX_ENGINE_FROM_BIN}\")
                endif()")
        endif()
    endforeach()
endfunction()
# Run once every folder has defined its targets.
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vox_set_runpaths)

# Installs a file made from template into FOLDER below the prefix: "@VOX_BINDIR@" and
# "@VOX_DATADIR@" become the bin folder and the suite's data folder under the prefix given at
# install time (not the staging folder), so a desktop entry's Exec works without P/bin on PATH.
function(vox_install_configured template folder)
    get_filename_component(name ${template} NAME_WLE)
    set(made ${CMAKE_CURRENT_BINARY_DIR}/${name})
    install(CODE "
        set(VOX_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        set(VOX_DATADIR \"\${CMAKE_INSTALL_PREFIX}/${VOX_DATA_INSTALL_DIR}\")
        configure_file(\"${template}\" \"${made}\" @ONLY)
        file(INSTALL \"${made}\" DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${folder}\")")
endfunction()

# A program's desktop entry and its AppStream metadata (the file's name is the component's id).
function(vox_install_desktop_entry template metainfo)
    vox_install_configured(${template} ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endfunction()

# Manual pages: NAME.1 in English and, where given, NAME.ko.1 in Korean.
function(vox_install_man_pages)
    foreach(page ${ARGN})
        get_filename_component(name ${page} NAME)
        if(name MATCHES "^(.*)\\.ko\\.1$")
            install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/ko/man1
                    RENAME ${CMAKE_MATCH_1}.1)
        else()
            install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
        endif()
    endforeach()
endfunction()

# Installs a program's icon theme folder (hicolor/<size>/apps/NAME.png) and its drawing as the
# scalable icon NAME.svg.
function(vox_install_icons hicolor svg name)
    install(DIRECTORY ${hicolor}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${name}.svg)
endfunction()
