# Checks that every source file of the program includes only headers of its own layer or of a
# layer below it. Run as `cmake -DROOT=<source folder> -P CheckLayers.cmake`; prints every
# file with the include that breaks the rule and fails when there is one.
#
# The layers, bottom to top (docs/architecture.md explains them):
#   0 platform   src/platform          the service interfaces and their QtCore implementations
#   1 engine     src/engine            record rules, catalogue files, text encodings
#   2 core       src/<subsystem>       records, settings, pages, writers, index, importers, scanner
#                tools                 the command-line companion, a core program
#   3 widgets    src/widgets           what every window shares
#   4 windows    src/<subsystem>/gui   each subsystem's windows, and the real window services
#   5 main       src/ui                the main window and the wiring of its commands
#   6 app        src/app               the program's composition
cmake_minimum_required(VERSION 3.20)

set(core_folders shell catalogue web people pictures divx export import moviedata scan)

# Sets `out` to the layer number of a path relative to the source folder, or to -1 when the
# path lies in no folder of the table (a new folder must be given its layer here).
function(layer_of path out)
    set(level -1)
    if(path MATCHES "^tools/")
        set(level 2)
    elseif(path MATCHES "^src/([^/]+)/gui/")
        set(level 4)
    elseif(path MATCHES "^src/([^/]+)/")
        set(folder ${CMAKE_MATCH_1})
        if(folder STREQUAL "platform")
            set(level 0)
        elseif(folder STREQUAL "engine")
            set(level 1)
        elseif(folder IN_LIST core_folders)
            set(level 2)
        elseif(folder STREQUAL "widgets")
            set(level 3)
        elseif(folder STREQUAL "ui")
            set(level 5)
        elseif(folder STREQUAL "app")
            set(level 6)
        endif()
    endif()
    set(${out} ${level} PARENT_SCOPE)
endfunction()

if(NOT ROOT)
    message(FATAL_ERROR "usage: cmake -DROOT=<source folder> -P CheckLayers.cmake")
endif()

file(GLOB_RECURSE files RELATIVE ${ROOT}
    ${ROOT}/src/*.h ${ROOT}/src/*.cpp ${ROOT}/tools/*.h ${ROOT}/tools/*.cpp)
list(SORT files)
set(faults 0)
foreach(file IN LISTS files)
    layer_of(${file} own)
    if(own EQUAL -1)
        message("${file}: its folder has no layer in tests/architecture/CheckLayers.cmake")
        math(EXPR faults "${faults} + 1")
        continue()
    endif()
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
        # A name without a folder is a file beside the includer (or generated beside it).
        if(NOT header MATCHES "/")
            continue()
        endif()
        if(header MATCHES "^tools/")
            set(target_path ${header})
        else()
            set(target_path src/${header})
        endif()
        layer_of(${target_path} theirs)
        if(theirs EQUAL -1 OR theirs GREATER own)
            message("${file}: #include \"${header}\" reaches a higher layer")
            math(EXPR faults "${faults} + 1")
        endif()
    endforeach()
endforeach()

if(faults GREATER 0)
    message(FATAL_ERROR "${faults} include(s) break the layer rule")
endif()
list(LENGTH files checked)
message("Layer rule holds in ${checked} files")
