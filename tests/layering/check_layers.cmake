# Fails when a source file includes a header from a layer its own layer may
# not build on (with "..." or <...>), includes by a relative path, or builds
# into a library whose folder it is not in. Run as:
#   cmake -DSOURCE_DIR=<repository> -DLAYERS=<layers.cmake> -P check_layers.cmake
# LAYERS sets `layers`, and for each layer `sources_<layer>` (what its
# library builds) and `below_<layer>` (the layers it may include from); the
# build writes it from cmake/LumetraLayers.cmake.
cmake_minimum_required(VERSION 3.24)
include(${LAYERS})

set(violations "")
foreach(layer IN LISTS layers)
    foreach(source IN LISTS sources_${layer})
        if(NOT source MATCHES "^${SOURCE_DIR}/${layer}/")
            file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
            string(APPEND violations "  ${name} builds into ${layer}'s library but lives outside ${layer}/\n")
        endif()
    endforeach()
endforeach()

foreach(layer IN LISTS layers)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(file IN LISTS files)
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${file}")
        file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*" "\\1" path "${line}")
            if(path MATCHES "(^|/)\\.\\.?/")
                string(APPEND violations "  ${name}: ${line} (a relative include)\n")
                continue()
            endif()
            string(REGEX REPLACE "/.*" "" target "${path}")
            if(target STREQUAL layer OR NOT target IN_LIST layers OR NOT path MATCHES "/")
                continue()
            endif()
            if(NOT target IN_LIST below_${layer})
                string(APPEND violations "  ${name}: ${line} (${layer} may not build on ${target})\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Sources against the layering:\n${violations}")
endif()
message(STATUS "Every source follows the layering")
