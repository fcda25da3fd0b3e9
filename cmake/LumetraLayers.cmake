# The layers, bottom up, in one place: the folder each is built from, the
# target it builds into and the layers it links (and through them every
# layer below those). The top CMakeLists.txt makes the libraries from this
# list, and the layering test holds every source file's place and includes
# to it.
set(LUMETRA_LAYERS geometry pathops model formats trace shapeops canvas app cli)

foreach(layer IN LISTS LUMETRA_LAYERS)
    set(LUMETRA_TARGET_${layer} lumetra_${layer})
endforeach()
set(LUMETRA_TARGET_app lumetra_widgets)
set(LUMETRA_TARGET_cli lumetra-cli)

set(LUMETRA_LINKS_geometry "")
set(LUMETRA_LINKS_pathops geometry)
set(LUMETRA_LINKS_model pathops)
set(LUMETRA_LINKS_formats model)
set(LUMETRA_LINKS_trace model)
set(LUMETRA_LINKS_shapeops model)
set(LUMETRA_LINKS_canvas formats trace shapeops)
set(LUMETRA_LINKS_app canvas)
set(LUMETRA_LINKS_cli formats trace)

# The targets of the layers `layer` links.
function(lumetra_layer_link_targets layer out)
    set(targets "")
    foreach(lower IN LISTS LUMETRA_LINKS_${layer})
        list(APPEND targets ${LUMETRA_TARGET_${lower}})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Every layer below `layer`: those it links and, through them, theirs.
function(lumetra_layers_below layer out)
    set(below "")
    set(pending ${LUMETRA_LINKS_${layer}})
    while(pending)
        list(POP_FRONT pending next)
        if(NOT next IN_LIST below)
            list(APPEND below ${next})
            list(APPEND pending ${LUMETRA_LINKS_${next}})
        endif()
    endwhile()
    set(${out} ${below} PARENT_SCOPE)
endfunction()
