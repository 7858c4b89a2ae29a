# SPDX-License-Identifier: GPL-3.0-or-later
# Renders each manual page as man does for a terminal, with its warnings on, and fails on any
# warning, on a missing section, and on an option of HELP_PROGRAM --help that HELP_PAGE does not
# describe. Skipped where man is not installed.
# Usage: cmake -DPAGES="a.1;b.1" -DHELP_PROGRAM=... -DHELP_PAGE=... -P man_check.cmake

cmake_minimum_required(VERSION 3.25)

find_program(MAN man)
if(NOT MAN)
    message("SKIP: man is not installed")
    return()
endif()

set(sections NAME SYNOPSIS DESCRIPTION OPTIONS FILES "EXIT STATUS" EXAMPLES "SEE ALSO")
foreach(page IN LISTS PAGES)
    # The command and settings that Debian's lintian checks manual pages with.
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANROFFSEQ= MANWIDTH=80
            ${MAN} --warnings -E UTF-8 -l -Tutf8 -Z ${page}
        RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE warnings)
    if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
        message(FATAL_ERROR "${page}: status ${result}\n${warnings}")
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C.UTF-8 MANWIDTH=200 ${MAN} -l ${page}
        RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${page}: status ${result}\n${warnings}")
    endif()
    foreach(section IN LISTS sections)
        if(NOT text MATCHES "\n${section}\n")
            message(FATAL_ERROR "${page} has no section ${section}")
        endif()
    endforeach()
    if(page STREQUAL HELP_PAGE)
        set(help_text "${text}")
    endif()
    message(STATUS "${page}: ok")
endforeach()

execute_process(COMMAND ${HELP_PROGRAM} --help RESULT_VARIABLE result OUTPUT_VARIABLE help)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HELP_PROGRAM} --help: status ${result}")
endif()
string(REPLACE "\n" ";" help_lines "${help}")
set(options "")
foreach(line IN LISTS help_lines)
    # An option list line: indented, starting with the option.
    if(line MATCHES "^ +-")
        string(REGEX MATCHALL "(^|[ ,])--?[A-Za-z][-A-Za-z]*" found "${line}")
        foreach(option IN LISTS found)
            string(REGEX REPLACE "^[ ,]" "" option "${option}")
            list(APPEND options ${option})
        endforeach()
    endif()
endforeach()
if(options STREQUAL "")
    message(FATAL_ERROR "${HELP_PROGRAM} --help names no option:\n${help}")
endif()
foreach(option IN LISTS options)
    string(REGEX REPLACE "([-+])" "\\\\\\1" pattern "${option}")
    if(NOT help_text MATCHES "(^|[^-A-Za-z])${pattern}([^-A-Za-z]|$)")
        message(FATAL_ERROR "${HELP_PAGE} does not describe ${option}")
    endif()
endforeach()
message(STATUS "${HELP_PAGE}: describes ${options}")
