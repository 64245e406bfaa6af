/*
 * Holds one constant description for each interface generation and finds it by name or by a
 * library's version text. The descriptions are built at first use and last until the program ends,
 * so references and pointers to them stay valid.
 */
#include "interfaces.hpp"

#include "expected_graph.hpp"
#include "version_number.hpp"

namespace launcher_sim {

const Interface& interface_0_1() {
    // The mask has one bit for each name in the list: 0x1F for five operations.
    static const Interface interface{"0.1", "0.1.0", 0x1F,
                                     {"init", "info", "get_matches", "poll_matches", "handle_selection"},
                                     layout::expected_graph_0_1()};
    return interface;
}

const Interface& interface_25() {
    // Four operations, hence 0xF; the two must change together.
    static const Interface interface{"25", "25.12.0", 0xF, {"init", "info", "get_matches", "handle_selection"},
                                     layout::expected_graph_25()};
    return interface;
}

const Interface* interface_named(std::string_view name) {
    for (const Interface* interface : {&interface_0_1(), &interface_25()})
        if (interface->name == name) return interface;
    return nullptr;
}

const Interface& interface_for_version_text(std::string_view version_text) {
    // "25.12.0" is cut to "25"; without a dot the whole text is parsed.
    const std::optional<std::uint32_t> major = parse_version_number(version_text.substr(0, version_text.find('.')));
    // An empty optional is not equal to 0, so a text that does not parse also selects 25.
    return major == 0u ? interface_0_1() : interface_25();
}

}  // namespace launcher_sim
