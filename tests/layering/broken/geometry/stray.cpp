// Built into the model library from the geometry folder.
