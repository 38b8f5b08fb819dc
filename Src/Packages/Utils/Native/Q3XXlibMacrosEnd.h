// Included at the end of a source that includes Xlib: Xlib's short macro
// names must not reach the sources compiled after it in a unity batch.
// (No include guard: each such source includes it once, at its end.)
#undef None
#undef Bool
#undef Status
#undef True
#undef False
#undef Success
#undef Always
