// The one exported symbol: the header that the launcher's loader reads.
#include "lib/interface_0_1/entry_table.hpp"
#include "lib/shared/interface_version.hpp"

extern "C" {
__attribute__((visibility("default"))) constinit trovex::lib::LibraryHeader _1as_0lib_1header_0root_bmodule_bloader =
        trovex::lib::library_header(trovex::lib::INTERFACE_VERSION,
                                    &trovex::lib::interface_0_1::PLUGIN_REFERENCE_LAYOUT,
                                    trovex::lib::interface_0_1::construct_entry_table);
}
