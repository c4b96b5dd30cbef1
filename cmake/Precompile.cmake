# Qt's headers compiled once per build folder rather than once per source file: every target that
# links Qt Widgets, directly or through what it links, reads them from one precompiled header.
# Only the sanitizer builds of scripts/test.sh ask for it (VOX_PRECOMPILE): there it takes about a
# third off each Qt source's compile. The Release build stays without, so that a source that
# leans on a Qt header it does not include still fails there, and clang-tidy reads each file as it
# stands. Needs include(LinkLayers.cmake) first (vox_targets_below, vox_link_closure).
function(vox_precompile_qt)
    set(holder vox_qt_headers)
    set(source ${CMAKE_BINARY_DIR}/vox_qt_headers.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// the precompiled Qt headers' own translation unit\n")
    add_library(${holder} STATIC ${source})
    target_link_libraries(${holder} PRIVATE Qt6::Widgets)
    # The headers most of our Qt sources include; all of Qt Widgets would take longer to load than
    # the rarer ones take to read.
    target_precompile_headers(${holder} PRIVATE <QtCore/QObject> <QtCore/QString>
        <QtCore/QStringList> <QtCore/QByteArray> <QtCore/QFile> <QtCore/QFileInfo> <QtCore/QDir>
        <QtCore/QTimer> <QtGui/QPainter> <QtGui/QImage> <QtWidgets/QApplication>
        <QtWidgets/QWidget> <QtWidgets/QDialog> <QtWidgets/QLabel> <QtWidgets/QPushButton>
        <QtWidgets/QLineEdit> <QtWidgets/QMessageBox> <string> <vector>)
    vox_targets_below(${PROJECT_SOURCE_DIR} targets)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$" OR
           target STREQUAL holder)
            continue()
        endif()
        vox_link_closure(${target} steps)
        if(steps MATCHES ">Qt6::Widgets(;|$)")
            target_precompile_headers(${target} REUSE_FROM ${holder})
            # A test program's moc output is included by its source, which leaves the collected
            # moc file empty: loading the header there would be all its cost.
            get_target_property(automoc ${target} AUTOMOC)
            if(type STREQUAL "EXECUTABLE" AND automoc)
                get_target_property(dir ${target} BINARY_DIR)
                set_source_files_properties(${dir}/${target}_autogen/mocs_compilation.cpp
                    TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        endif()
    endforeach()
endfunction()
