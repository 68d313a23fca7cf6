# Refuses the two includes that a layer's include root cannot stop:
#  - a relative path that climbs out of its folder ("../app/identity.h"), which
#    the compiler finds beside the including file, whatever the include root;
#  - a module-prefixed Qt header (<QtWidgets/QWidget>) of a Qt module the
#    layer does not link, which the compiler finds through Qt's common
#    include folder.
# Run as a script:
#   cmake -DLAYER=zorva_net -DFOLDERS=dir,dir -DQT_MODULES=Core,Network -P check_includes.cmake
# Prints every offending line and fails when there is one.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" folders "${FOLDERS}")
string(REPLACE "," ";" allowed "${QT_MODULES}")
set(offences "")
foreach(folder IN LISTS folders)
    file(GLOB_RECURSE sources LIST_DIRECTORIES false "${folder}/*.h" "${folder}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS lines)
            if(line MATCHES "#[ \t]*include[ \t]*[\"<]([^\">]*)[\">]")
                set(header "${CMAKE_MATCH_1}")
                if(header MATCHES "(^|/)\\.\\.(/|$)")
                    string(APPEND offences
                        "${source}: ${LAYER} may not include \"${header}\": "
                        "a relative path that climbs out of its folder\n")
                elseif(header MATCHES "^Qt([A-Za-z0-9]+)/")
                    set(module "${CMAKE_MATCH_1}")
                    if(NOT module IN_LIST allowed)
                        string(APPEND offences
                            "${source}: ${LAYER} may not include <${header}>: "
                            "Qt ${module} is not one of its modules (${QT_MODULES})\n")
                    endif()
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()
if(offences)
    message(FATAL_ERROR "Includes that cross a layer's fence:\n${offences}")
endif()
