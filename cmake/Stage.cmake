# The installation source: `cmake --build BUILD --target stage` assembles BUILD/stage/voxliro, the
# folder VOXLIRO_INSTALL runs from, and BUILD/stage/voxliro.tar.gz, the suite's download. It holds
# the programs that exist in this build, libxaudio.so, demo.mp3, the desktop icons and, when the
# player's skin set has its skin.dat, that list and every file it names.
function(vox_add_stage_target)
    set(programs "")
    set(linking "")
    foreach(program VOXLIRO VOXLIRO_EDITOR VOXLIRO_UNINSTALL VOXLIRO_INSTALL)
        if(TARGET ${program})
            list(APPEND programs "$<TARGET_FILE:${program}>")
            # The programs that link libxaudio.so find it beside themselves wherever the folder
            # is copied; the staging gives them that rpath and the others none.
            vox_link_closure(${program} steps)
            if(";${steps};" MATCHES ">xaudio;")
                list(APPEND linking "${program}")
            endif()
        endif()
    endforeach()
    set(res ${PROJECT_SOURCE_DIR}/resources)
    set(icons "")
    foreach(pair "player/hicolor/256x256/apps/voxliro.png=voxliro.png"
                 "editor/hicolor/256x256/apps/voxliro-editor.png=voxliro-editor.png"
                 "uninstaller/128.png=voxliro-uninstall.png")
        list(APPEND icons "${res}/${pair}")
    endforeach()
    string(REPLACE ";" "|" programs "${programs}")
    string(REPLACE ";" "|" icons "${icons}")
    string(REPLACE ";" "|" linking "${linking}")
    add_custom_target(stage
        COMMAND ${CMAKE_COMMAND} -DOUT=${CMAKE_BINARY_DIR}/stage/voxliro "-DPROGRAMS=${programs}"
                "-DLINKING=${linking}"
                -DLIBRARY=$<TARGET_FILE:xaudio> -DDEMO=${res}/demo/demo.mp3
                -DSKINS=${res}/player "-DICONS=${icons}" -P ${PROJECT_SOURCE_DIR}/cmake/StageSuite.cmake
        COMMAND ${CMAKE_COMMAND} -E chdir ${CMAKE_BINARY_DIR}/stage
                ${CMAKE_COMMAND} -E tar czf voxliro.tar.gz voxliro
        COMMENT "Staging the installation source in ${CMAKE_BINARY_DIR}/stage/voxliro"
        VERBATIM)
    add_dependencies(stage xaudio)
    foreach(program VOXLIRO VOXLIRO_EDITOR VOXLIRO_UNINSTALL VOXLIRO_INSTALL)
        if(TARGET ${program})
            add_dependencies(stage ${program})
        endif()
    endforeach()
endfunction()
