// Poison header: first on the include path of every layer above the platform, so that including
// the real one there fails to compile (see CONTRIBUTING.md).
#error "velunor layers: only engine/platform may use SDL and GTK; the engine wraps what they do"
