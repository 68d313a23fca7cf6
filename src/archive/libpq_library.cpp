#include "archive/libpq_library.h"

#include <dlfcn.h>

namespace zorva {
namespace {

template <typename Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

const LibPq* load() {
    // Never closed: Qt's driver may hold connections of it until exit.
    void* const library = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return nullptr;
    }
    static LibPq functions;
    const bool complete = find(library, "PQconninfoParse", functions.conninfo_parse) &&
                          find(library, "PQconninfoFree", functions.conninfo_free) &&
                          find(library, "PQfreemem", functions.freemem) &&
                          find(library, "PQstatus", functions.status);
    return complete ? &functions : nullptr;
}

}  // namespace

const LibPq* libpq() {
    static const LibPq* const loaded = load();
    return loaded;
}

}  // namespace zorva
