# Where `cmake --install build --prefix P` puts things, as Linux users and packagers expect:
# programs in P/bin, the engine's library in P/lib, desktop entries in P/share/applications and
# icons in P/share/icons/hicolor. Programs find the library by their rpath, relative to
# themselves, so a staged or moved tree works as well as the final one.
include(GNUInstallDirs)
set(CMAKE_INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR};$ORIGIN")

# Installs a desktop entry made from template: "@VOX_BINDIR@" becomes the bin folder under the
# prefix given at install time (not the staging folder), so Exec works without P/bin on PATH.
function(vox_install_desktop_entry template)
    get_filename_component(name ${template} NAME_WLE)
    set(made ${CMAKE_CURRENT_BINARY_DIR}/${name})
    install(CODE "
        set(VOX_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        configure_file(\"${template}\" \"${made}\" @ONLY)
        file(INSTALL \"${made}\"
             DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")")
endfunction()

# Installs a program's icon theme folder (hicolor/<size>/apps/NAME.png) and its drawing as the
# scalable icon NAME.svg.
function(vox_install_icons hicolor svg name)
    install(DIRECTORY ${hicolor}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
    install(FILES ${svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
            RENAME ${name}.svg)
endfunction()
