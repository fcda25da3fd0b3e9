# Fails when a source file includes a header from a layer its own layer may
# not build on. Run as: cmake -DSOURCE_DIR=<repository> -P check_layers.cmake
#
# Each layer names the directories it may include from besides its own; the
# static libraries link the same way (see the top CMakeLists.txt).
cmake_minimum_required(VERSION 3.24)

set(allowed_geometry "")
set(allowed_pathops geometry)
set(allowed_model geometry pathops)
set(allowed_formats geometry pathops model)
set(allowed_trace geometry pathops model)
set(allowed_shapeops geometry pathops model)
set(allowed_canvas geometry pathops model formats trace shapeops)
set(allowed_app geometry pathops model formats trace shapeops canvas)
set(allowed_cli geometry pathops model formats trace shapeops)
set(layers geometry pathops model formats trace shapeops canvas app cli)

set(violations "")
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z]+/")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([a-z]+)/.*" "\\1" target "${line}")
            if(target STREQUAL layer OR NOT target IN_LIST layers)
                continue()
            endif()
            if(NOT target IN_LIST allowed_${layer})
                file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
                string(APPEND violations "  ${name}: ${line} (${layer} may not build on ${target})\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    message(FATAL_ERROR "Includes against the layering:\n${violations}")
endif()
message(STATUS "Every include follows the layering")
