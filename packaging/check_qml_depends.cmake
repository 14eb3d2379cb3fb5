# SPDX-License-Identifier: MIT
# Every QML module the screen loads at run time must come from a package the
# Debian package depends on: Qt's -dev packages do not pull the qml6-module-*
# packages in, so a missing one only shows when an installed editor starts.
#
# Follows the imports of our QML files (every one under QML_ROOT, whichever
# folder it lives in) through the modules they name: each module's qmldir
# (its "import" and "depends" lines; "optional import" is left out) and the
# QML files it ships. Each module found is mapped to the package that owns
# its qmldir, and that package must be in DEPENDS.
#
# cmake -DQML_ROOT=dir -DOWN_MODULES=Name|Name -DQT_QML_DIR=...
#       -DDEPENDS="pkg, pkg (>= 1) | alt, ..." -P check_qml_depends.cmake
cmake_minimum_required(VERSION 3.24)
string(REPLACE "|" ";" OWN_MODULES "${OWN_MODULES}")

# The names in DEPENDS, without versions; any alternative counts.
set(depended)
string(REPLACE "," ";" clauses "${DEPENDS}")
foreach(clause ${clauses})
    string(REPLACE "|" ";" alternatives "${clause}")
    foreach(alternative ${alternatives})
        string(STRIP "${alternative}" alternative)
        string(REGEX REPLACE "[ (:].*$" "" alternative "${alternative}")
        list(APPEND depended "${alternative}")
    endforeach()
endforeach()

# Module URIs named by the import lines of the given QML files.
function(imports_of out)
    set(found)
    foreach(file ${ARGN})
        file(STRINGS ${file} lines REGEX "^[ \t]*import[ \t]+[A-Za-z]")
        foreach(line ${lines})
            string(REGEX MATCH "import[ \t]+([A-Za-z][A-Za-z0-9_.]*)" _ "${line}")
            list(APPEND found "${CMAKE_MATCH_1}")
        endforeach()
    endforeach()
    set(${out} ${found} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files ${QML_ROOT}/*.qml)
if(NOT files)
    message(FATAL_ERROR "no QML files under ${QML_ROOT}")
endif()
imports_of(queue ${files})

set(seen)
set(packages)
set(failures)
while(queue)
    list(POP_FRONT queue module)
    if(module IN_LIST seen OR module IN_LIST OWN_MODULES)
        continue()
    endif()
    list(APPEND seen ${module})

    string(REPLACE "." "/" path "${module}")
    set(qmldir ${QT_QML_DIR}/${path}/qmldir)
    if(NOT EXISTS ${qmldir})
        list(APPEND failures "${module}: no ${qmldir}; which package provides it?")
        continue()
    endif()

    file(STRINGS ${qmldir} lines REGEX "^[ \t]*(import|depends)[ \t]")
    foreach(line ${lines})
        string(REGEX MATCH "^[ \t]*(import|depends)[ \t]+([A-Za-z][A-Za-z0-9_.]*)" _ "${line}")
        list(APPEND queue "${CMAKE_MATCH_2}")
    endforeach()
    file(GLOB shipped ${QT_QML_DIR}/${path}/*.qml)
    imports_of(found ${shipped})
    list(APPEND queue ${found})

    execute_process(COMMAND dpkg-query -S ${qmldir}
        RESULT_VARIABLE rc OUTPUT_VARIABLE owner ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT rc EQUAL 0)
        list(APPEND failures "${module}: no installed package owns ${qmldir}")
        continue()
    endif()
    string(REGEX REPLACE "[:,].*$" "" owner "${owner}")
    list(APPEND packages "${owner}")
    if(NOT owner IN_LIST depended)
        list(APPEND failures "${module}: its package ${owner} is not in the package's Depends")
    endif()
endwhile()

list(REMOVE_DUPLICATES packages)
list(SORT seen)
if(failures)
    list(JOIN failures "\n  " report)
    message(FATAL_ERROR "QML modules without a runtime dependency:\n  ${report}")
endif()
message(STATUS "QML modules loaded: ${seen}")
message(STATUS "from packages: ${packages}")
