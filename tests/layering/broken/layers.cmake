# Two layers; model's library builds a file from geometry's folder.
set(layers geometry model)
set(sources_geometry "")
set(below_geometry "")
set(sources_model "${SOURCE_DIR}/geometry/stray.cpp")
set(below_model geometry)
