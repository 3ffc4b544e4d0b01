// Poison header: first on the include path of the layers above the engine, so that including the
// real one there fails to compile (see CONTRIBUTING.md).
#error "velunor layers: only engine/ may use OpenGL, vorbis and stb; use the K classes instead"
