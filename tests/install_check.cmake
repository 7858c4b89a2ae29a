# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build tree into a fresh prefix and checks the result as a desktop would:
# the programs, the converter, the manual pages, the documentation, the desktop entry, the icon
# in the hicolor theme and the AppStream metainfo. Without the validators of desktop entries and
# metainfo the check is skipped after the files are checked.
# Usage: cmake -DBUILD_DIR=... -DPREFIX=... -DICON_SIZES="16;22;..." -DCONVERTER_FROM_BIN=...
#        -P install_check.cmake

cmake_minimum_required(VERSION 3.25)

foreach(var BUILD_DIR PREFIX ICON_SIZES CONVERTER_FROM_BIN)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

set(app_id org.example.varnok)
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

set(desktop_file ${PREFIX}/share/applications/${app_id}.desktop)
set(metainfo_file ${PREFIX}/share/metainfo/${app_id}.metainfo.xml)
foreach(file bin/varnok bin/varnok-decode libexec/varnok/nconvert)
    if(NOT EXISTS ${PREFIX}/${file} OR IS_DIRECTORY ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
    # Installed programs find their libraries where the system keeps them, not in the build.
    find_program(READELF readelf)
    if(READELF)
        execute_process(COMMAND ${READELF} -d ${PREFIX}/${file} OUTPUT_VARIABLE dynamic)
        if(dynamic MATCHES "RPATH|RUNPATH")
            message(FATAL_ERROR "${file} has a search path for libraries:\n${dynamic}")
        endif()
    endif()
endforeach()
# The converter is found from the programs' folder by the path the build tree uses as well.
if(NOT EXISTS ${PREFIX}/bin/${CONVERTER_FROM_BIN})
    message(FATAL_ERROR "no converter at bin/${CONVERTER_FROM_BIN}")
endif()
foreach(file ${desktop_file} ${metainfo_file}
        ${PREFIX}/share/man/man1/varnok.1 ${PREFIX}/share/man/man1/varnok-decode.1
        ${PREFIX}/share/doc/varnok/README.md ${PREFIX}/share/doc/varnok/conf.ini.example
        ${PREFIX}/share/doc/varnok/examples/beacon.txt)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
# The manual pages name the paths of this installation.
file(READ ${PREFIX}/share/man/man1/varnok.1 page)
if(page MATCHES "@[A-Z_]+@")
    message(FATAL_ERROR "varnok.1 holds an unreplaced ${CMAKE_MATCH_0}")
endif()

# Every icon must have the size its folder promises: width and height are the two big-endian
# 32-bit numbers at bytes 16 to 23 of a PNG file.
foreach(size IN LISTS ICON_SIZES)
    set(icon ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/${app_id}.png)
    if(NOT EXISTS ${icon})
        message(FATAL_ERROR "not installed: ${icon}")
    endif()
    file(READ ${icon} signature LIMIT 8 HEX)
    file(READ ${icon} header OFFSET 16 LIMIT 8 HEX)
    math(EXPR expected "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING ${expected} 2 -1 expected)
    string(LENGTH ${expected} length)
    math(EXPR padding "8 - ${length}")
    string(REPEAT 0 ${padding} zeros)
    string(TOLOWER "${zeros}${expected}${zeros}${expected}" expected)
    if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT header STREQUAL expected)
        message(FATAL_ERROR "${icon} is not a ${size} x ${size} PNG (header ${header})")
    endif()
endforeach()

find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(APPSTREAMCLI appstreamcli)
if(NOT DESKTOP_FILE_VALIDATE OR NOT APPSTREAMCLI)
    message("SKIP: desktop-file-validate or appstreamcli is not installed")
    return()
endif()

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    # desktop-file-validate reports hints and warnings on its output and still exits 0; a clean
    # entry has none.
    if(NOT result EQUAL 0 OR out MATCHES "error:|warning:|hint:")
        message(FATAL_ERROR "${ARGN}\n${out}")
    endif()
    message(STATUS "${ARGN}: ok")
endfunction()

run(${DESKTOP_FILE_VALIDATE} ${desktop_file})
run(${APPSTREAMCLI} validate --no-net --strict ${metainfo_file})
# The tree as a whole: the metainfo's launchable must name the installed desktop entry.
run(${APPSTREAMCLI} validate-tree --no-net --strict ${PREFIX})
