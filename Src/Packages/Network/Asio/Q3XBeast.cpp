// Boost.Beast compiled once for the whole program: every target is built
// with BOOST_BEAST_SEPARATE_COMPILATION (cmake/VexloBuild.cmake), so the
// headers only declare Beast's non-template functions (HTTP parser, fields,
// WebSocket framing, its zlib) and this file defines them. Kept out of unity
// batches: the library's source macros must not reach other files.
#include <boost/beast/src.hpp>
