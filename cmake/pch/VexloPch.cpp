// Carries the shared precompiled header that the libraries reuse.
