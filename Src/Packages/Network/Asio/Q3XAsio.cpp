// Boost.Asio compiled once for the whole program: every target is built
// with BOOST_ASIO_SEPARATE_COMPILATION (cmake/VexloBuild.cmake), so the
// headers only declare Asio's non-template functions and this file defines
// them, with those of its TLS streams. Kept out of unity batches: the
// library's source macros must not reach other files.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
