// Any bytes as the start of a thumbnail: the reader never reads outside them,
// and what it keeps lies inside them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "thumbnails/png_text.hpp"
#include "thumbnails/thumbnail_validity.hpp"

namespace {

using trovex::thumbnails::PngTextReading;

bool inside(std::string_view view, const std::uint8_t* data, std::size_t size) {
    const auto* begin = reinterpret_cast<const char*>(data);
    return view.data() >= begin && view.data() + view.size() <= begin + size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const PngTextReading reading = trovex::thumbnails::read_png_text({data, size});
    if (reading.state != PngTextReading::State::Complete) return 0;
    for (const auto& field : {reading.text.uri, reading.text.mtime, reading.text.size})
        if (field && !inside(*field, data, size)) std::abort();
    if (reading.image_data_end > std::uint64_t{size} + 12 + 0x7FFFFFFF) std::abort();
    trovex::thumbnails::describes(reading.text, reading.text.uri.value_or(""), {1700000000, 42});
    return 0;
}
