#pragma once

#include <libpq-fe.h>

namespace zorva {

// The PostgreSQL client library, loaded the first time a server archive
// needs it: a program that keeps its archive in a file never maps libpq and
// the libraries it brings along (Kerberos, LDAP, GnuTLS), which would
// otherwise stay resident for the program's whole life. Qt's QPSQL driver
// links the same library, so a handle from it is understood here.
struct LibPq {
    decltype(&PQconninfoParse) conninfo_parse = nullptr;
    decltype(&PQconninfoFree) conninfo_free = nullptr;
    decltype(&PQfreemem) freemem = nullptr;
    decltype(&PQstatus) status = nullptr;
};

// Null when the library (libpq.so.5) or one of its functions is missing.
const LibPq* libpq();

}  // namespace zorva
