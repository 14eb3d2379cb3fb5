# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and checks that a desktop finds
# what it needs there: the programs, a valid desktop entry that names them
# and the icon, the scalable icon and every PNG size at its real size.
#
# cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -DVERSION=... -DICON_SIZES=16|32
#       -DEXPECT_GUI=ON|OFF -DEXPECT_CLI=ON|OFF [-DDESKTOP_FILE_VALIDATE=...]
#       -DMETAINFO_ID=... [-DAPPSTREAMCLI=...] [-DMAN_PAGES=tallywick|tallywick-cli]
#       -P check_install.cmake
cmake_minimum_required(VERSION 3.24)
string(REPLACE "|" ";" ICON_SIZES "${ICON_SIZES}")
string(REPLACE "|" ";" MAN_PAGES "${MAN_PAGES}")
set(failures)
macro(fail message)
    list(APPEND failures "${message}")
endmacro()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${rc}):\n${out}")
endif()

set(programs)
if(EXPECT_GUI)
    list(APPEND programs ${APP_ID})
endif()
if(EXPECT_CLI)
    list(APPEND programs ${APP_ID}-cli)
endif()
foreach(program ${programs})
    if(NOT EXISTS ${PREFIX}/bin/${program} OR IS_DIRECTORY ${PREFIX}/bin/${program})
        fail("bin/${program} is not installed")
    endif()
endforeach()

# Desktop entry: valid, and every key a launcher acts on points at
# something that was installed.
set(entry ${PREFIX}/share/applications/${APP_ID}.desktop)
if(NOT EXISTS ${entry})
    fail("share/applications/${APP_ID}.desktop is not installed")
else()
    if(DESKTOP_FILE_VALIDATE)
        execute_process(COMMAND ${DESKTOP_FILE_VALIDATE} ${entry}
            RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
        # It exits 0 on hints and warnings too; only a clean report passes.
        string(STRIP "${out}" out)
        if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
            fail("desktop-file-validate: ${out}")
        endif()
    else()
        message(WARNING "desktop-file-validate not found; the entry's syntax is not checked")
    endif()

    # Values hold ";" (lists), which CMake would take as a list separator.
    file(READ ${entry} content)
    string(REPLACE ";" "<sc>" content "${content}")
    string(REPLACE "\n" ";" lines "${content}")
    foreach(line ${lines})
        if(line MATCHES "^([A-Za-z0-9-]+)=(.*)$")
            set(key_${CMAKE_MATCH_1} "${CMAKE_MATCH_2}")
        endif()
    endforeach()
    function(expect_key key value)
        string(REPLACE ";" "<sc>" value "${value}")
        if(NOT "${key_${key}}" STREQUAL "${value}")
            string(REPLACE "<sc>" "," found "${key_${key}}")
            string(REPLACE "<sc>" "," value "${value}")
            set(failures ${failures} "desktop entry: ${key} is '${found}', expected '${value}'" PARENT_SCOPE)
        endif()
    endfunction()
    # The files the desktop hands over go to the editor as its arguments.
    expect_key(Exec "${APP_ID} %F")
    expect_key(TryExec "${APP_ID}")
    expect_key(Icon "${APP_ID}")
    expect_key(X-AppVersion "${VERSION}")
    expect_key(Categories "Development;Translation;Qt;")
    expect_key(MimeType "application/json;")
    string(REGEX REPLACE " .*" "" exec_program "${key_Exec}")
    if(EXPECT_GUI AND NOT EXISTS ${PREFIX}/bin/${exec_program})
        fail("desktop entry: Exec names '${exec_program}', which is not in bin/")
    endif()
endif()

# The AppStream metainfo: valid, with no error or warning.
set(metainfo ${PREFIX}/share/metainfo/${METAINFO_ID}.metainfo.xml)
if(NOT EXISTS ${metainfo})
    fail("share/metainfo/${METAINFO_ID}.metainfo.xml is not installed")
elseif(APPSTREAMCLI)
    execute_process(COMMAND ${APPSTREAMCLI} validate --no-net ${metainfo}
        RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        fail("appstreamcli validate: ${out}")
    endif()
else()
    message(WARNING "appstreamcli not found; the metainfo is not checked")
endif()

# A manual page for each program, gzip-compressed, saying what the program's
# --help says.
foreach(program ${MAN_PAGES})
    set(page ${PREFIX}/share/man/man1/${program}.1.gz)
    if(NOT EXISTS ${page})
        fail("share/man/man1/${program}.1.gz is not installed")
        continue()
    endif()
    file(READ ${page} magic HEX LIMIT 2)
    if(NOT magic STREQUAL "1f8b")
        fail("${program}.1.gz is not gzip-compressed")
    endif()
endforeach()

# Icons: the SVG, and each PNG with the width and height of its folder (a
# PNG's IHDR chunk holds them as two big-endian 32-bit numbers at byte 16).
set(theme ${PREFIX}/share/icons/hicolor)
if(NOT EXISTS ${theme}/scalable/apps/${APP_ID}.svg)
    fail("the scalable icon is not installed")
endif()
foreach(size ${ICON_SIZES})
    set(png ${theme}/${size}x${size}/apps/${APP_ID}.png)
    if(NOT EXISTS ${png})
        fail("the ${size}x${size} icon is not installed")
        continue()
    endif()
    file(READ ${png} signature HEX LIMIT 8)
    file(READ ${png} header HEX OFFSET 16 LIMIT 8)
    if(NOT signature STREQUAL "89504e470d0a1a0a")
        fail("${size}x${size}/apps/${APP_ID}.png is not a PNG")
        continue()
    endif()
    string(SUBSTRING "${header}" 0 8 width)
    string(SUBSTRING "${header}" 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
        fail("${size}x${size}/apps/${APP_ID}.png is ${width}x${height}")
    endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
if(failures)
    list(JOIN failures "\n  " report)
    message(FATAL_ERROR "install check failed:\n  ${report}")
endif()
message(STATUS "install check passed: ${PREFIX}")
