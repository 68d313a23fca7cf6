# The layer fence from the compiler's own word: reads the dependency files the
# compiler wrote for a layer's objects (every header each object included, by
# whatever spelling it was reached: a relative or absolute path, a macro, an
# include in another header) and refuses
#  - a header under the program's source folder in a folder the layer may not
#    see (a folder of a layer above it);
#  - a Qt header of a module the layer may not use.
# Run as a script, after the layer's objects are built:
#   cmake -DLAYER=zorva_net -DOBJECT_FILES=<its objects, separated by |>
#         -DWORKING=<dir the compiler ran in>
#         -DSOURCE_ROOT=<src> -DVISIBLE=net,rules,files,settings -DQT_MODULES=Core,Network
#         -DSTAMP=<file written when the fence holds> -P check_depfiles.cmake
# Prints every offending header with the object that included it, and fails when there is one.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" visible "${VISIBLE}")
string(REPLACE "," ";" allowed "${QT_MODULES}")
# The compiler writes each object's dependency file beside it (-MD).
string(REPLACE "|" ";" objects "${OBJECT_FILES}")
set(depfiles "")
foreach(object IN LISTS objects)
    if(NOT EXISTS "${object}.d")
        message(FATAL_ERROR "${LAYER}: ${object} has no dependency file: nothing to check")
    endif()
    list(APPEND depfiles "${object}.d")
endforeach()

# What is wrong with one header the layer included, or nothing.
function(offence_of header result)
    set(${result} "" PARENT_SCOPE)
    if(NOT IS_ABSOLUTE "${header}")
        set(header "${WORKING}/${header}")
    endif()
    file(REAL_PATH "${header}" real)
    string(LENGTH "${SOURCE_ROOT}/" root_length)
    string(SUBSTRING "${real}" 0 ${root_length} start)
    if(start STREQUAL "${SOURCE_ROOT}/")
        string(SUBSTRING "${real}" ${root_length} -1 inside)
        if(inside MATCHES "^([^/]+)/" AND NOT CMAKE_MATCH_1 IN_LIST visible)
            set(${result} "src/${inside}: the folder ${CMAKE_MATCH_1} is not one ${LAYER} may see"
                PARENT_SCOPE)
        endif()
    elseif(real MATCHES "/qt6/Qt([A-Za-z0-9]+)/")
        if(NOT CMAKE_MATCH_1 IN_LIST allowed)
            set(${result} "${real}: Qt ${CMAKE_MATCH_1} is not one of its modules (${QT_MODULES})"
                PARENT_SCOPE)
        endif()
    endif()
endfunction()

# Each header is looked at once, however many objects included it.
set(headers "")
foreach(depfile IN LISTS depfiles)
    file(READ "${depfile}" text)
    # "object: header header \" lines; a space inside a path is written "\ ".
    string(REPLACE "\\\n" " " text "${text}")
    string(REPLACE "\\ " "<space>" text "${text}")
    string(REGEX MATCHALL "[^ \t\r\n]+" words "${text}")
    list(FILTER words EXCLUDE REGEX ":$")  # the object each rule is for
    list(APPEND headers ${words})
endforeach()
list(REMOVE_DUPLICATES headers)

set(offences "")
foreach(word IN LISTS headers)
    string(REPLACE "<space>" " " header "${word}")
    offence_of("${header}" offence)
    if(offence)
        # Name the objects that included it.
        set(objects "")
        foreach(depfile IN LISTS depfiles)
            file(READ "${depfile}" text)
            string(FIND "${text}" "${header}" at)
            if(at GREATER -1)
                string(REGEX REPLACE "\\.d$" "" object "${depfile}")
                get_filename_component(object "${object}" NAME)
                list(APPEND objects "${object}")
            endif()
        endforeach()
        list(JOIN objects ", " objects)
        # Indented, so that CMake prints each on one line, unwrapped.
        string(APPEND offences "  ${LAYER} may not include ${offence} (in ${objects})\n")
    endif()
endforeach()
if(offences)
    message(FATAL_ERROR "Headers that cross the layer's fence:\n${offences}")
endif()
file(TOUCH "${STAMP}")
