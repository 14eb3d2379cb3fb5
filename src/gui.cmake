# SPDX-License-Identifier: MIT
# The screen: one QML module, URI Tallywick, whose files live by feature in
# screen/, sheets/ and theme/ (each folder lists its own in qml_files.cmake)
# and keep those folders in the module: qrc:/Tallywick/screen/Main.qml and so
# on. Every file imports Tallywick, so a type is found by its name wherever
# its file lies.
set(TALLYWICK_QML_FILES)
set(TALLYWICK_QML_SOURCES)
set(TALLYWICK_QML_RESOURCES)
foreach(dir screen sheets theme)
    include(${CMAKE_CURRENT_SOURCE_DIR}/${dir}/qml_files.cmake)
endforeach()
# The lists hold full paths; the module takes each file's place from its path
# relative to here, and writes that path into its qmldir.
foreach(list TALLYWICK_QML_FILES TALLYWICK_QML_SOURCES TALLYWICK_QML_RESOURCES)
    set(relative)
    foreach(file ${${list}})
        file(RELATIVE_PATH file ${CMAKE_CURRENT_SOURCE_DIR} ${file})
        list(APPEND relative ${file})
    endforeach()
    set(${list} ${relative})
endforeach()

# A static module with its static plugin (tallywick_qmlplugin, class
# TallywickPlugin). A program links the plugin target; that brings the
# plugin's init object, which Qt's CMake generates to import the plugin
# (Q_IMPORT_PLUGIN(TallywickPlugin)), and the engine registers the types at
# the first `import Tallywick`. Nothing calls the generated registration by
# hand.
qt_add_library(tallywick_qml STATIC)
# Without its own tests (the sanitizer tree) the window runs only for the
# monkey's replays: its QML is compiled when it loads rather than into a
# C++ source per file at build time, which halves that tree's QML build.
set(tallywick_qml_cachegen)
if(NOT TALLYWICK_GUI_TESTS)
    set(tallywick_qml_cachegen NO_CACHEGEN)
endif()
qt_add_qml_module(tallywick_qml
    URI Tallywick
    VERSION 1.0
    OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/qml/Tallywick
    QML_FILES ${TALLYWICK_QML_FILES}
    SOURCES ${TALLYWICK_QML_SOURCES}
    RESOURCES ${TALLYWICK_QML_RESOURCES}
    ${tallywick_qml_cachegen}
)
target_link_libraries(tallywick_qml PUBLIC tallywick_core Qt6::Quick Qt6::QuickControls2)
# qmlcachegen turns every QML file into a C++ source, and each of them
# includes the same Qt QML headers: they are parsed once, into a
# precompiled header.
target_precompile_headers(tallywick_qml PRIVATE
    <QtQml/qqmlprivate.h> <QtQml/qjsengine.h> <QtQml/qjsprimitivevalue.h> <QtQml/qjsvalue.h>
    <QtQml/qqmlcomponent.h> <QtQml/qqmlcontext.h> <QtQml/qqmlengine.h>
    <QtCore/qdatetime.h> <QtCore/qobject.h> <QtCore/qstring.h> <QtCore/qstringlist.h>
    <QtCore/qurl.h> <QtCore/qvariant.h>
    <cmath> <limits> <type_traits>)

target_include_directories(tallywick_qml PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/screen)
if(TALLYWICK_UNITY_BUILD)
    set_target_properties(tallywick_qml PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
endif()

# The window itself. A tree without it (the sanitizer tree) still builds the
# module above, which the monkey runs.
if(NOT TALLYWICK_WINDOW)
    return()
endif()

# The native file-dialog service needs Qt Widgets, so it lives with the window.
add_library(tallywick_dialog STATIC dialog/qt_file_dialog_service.cpp dialog/qt_file_dialog_service.h)
target_link_libraries(tallywick_dialog PUBLIC tallywick_core Qt6::Widgets)

qt_add_executable(tallywick main.cpp screen/graphics_warm_up.cpp screen/graphics_warm_up.h)
target_link_libraries(tallywick PRIVATE tallywick_qml tallywick_qmlplugin tallywick_dialog
    Qt6::Quick Qt6::QuickControls2 Qt6::Widgets)
include(${PROJECT_SOURCE_DIR}/packaging/window_icon.cmake)
