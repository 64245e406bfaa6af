// Reading a library's loader header from its file: the libraries we build, and
// the same bytes damaged in the ways a hostile or broken file may be.
#include <gtest/gtest.h>
#include <elf.h>

#include <cstring>
#include <functional>
#include <string>
#include <variant>

#include "loader_header_reading.hpp"
#include "memory_file_bytes.hpp"
#include "temporary_directory.hpp"

namespace trovex::check_config {
namespace {

// The reading in one line: its kind, then its text.
std::string reading_text(const HeaderReading& reading) {
    // Whatever is none of the first three kinds must be an UnreadableHeader, since std::get throws
    // otherwise. A kind added to HeaderReading needs its own branch here.
    if (const auto* version = std::get_if<VersionText>(&reading)) return "version " + version->text;
    if (const auto* not_loaded = std::get_if<NotLoaded>(&reading)) return "not loaded: " + not_loaded->reason;
    if (const auto* no_header = std::get_if<NoHeader>(&reading)) return "no header: " + no_header->reason;
    return "unreadable: " + std::get<UnreadableHeader>(reading).reason;
}

std::string header_reading_of(const std::string& bytes) {
    // MemoryFileBytes keeps a view and not a copy, so the bytes must outlive the reading. They do,
    // even for a temporary argument, which lives until the caller's full expression ends.
    MemoryFileBytes file(bytes);
    return reading_text(read_loader_header(file));
}

// The bytes are copied out because a string's buffer need not be aligned for the struct. The
// string must hold at least a whole ELF header.
Elf64_Ehdr elf_header_of(const std::string& bytes) {
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof header);
    return header;
}

// This overwrites the front of the string in place and leaves its length alone, so it too needs a
// whole header's worth of bytes.
void set_elf_header(std::string& bytes, const Elf64_Ehdr& header) { std::memcpy(bytes.data(), &header, sizeof header); }

TEST(LoaderHeaderReading, ReadsTheVersionTextOfEachBuiltLibrary) {
    const struct {
        const char* library;
        const char* reading;
    } cases[] = {
        {INTERFACE_25_LIBRARY, "version 25.12.0"},  // its address set by a packed relative relocation
        {INTERFACE_0_1_LIBRARY, "version 0.1.0"},
        {LIBRARY_WITH_CONSTRUCTOR, "version 25.12.0"},  // by an ordinary one
        {LIBRARY_WITH_DAMAGED_HEADER, "unreadable: the version text lies outside the library"},
        {LIBRARY_WITHOUT_HEADER, "no header: it exports no symbol _1as_0lib_1header_0root_bmodule_bloader"},
    };
    for (const auto& [library, reading] : cases)
        EXPECT_EQ(header_reading_of(testing_support::read_file(library)), reading) << library;
}

TEST(LoaderHeaderReading, RefusesADamagedFileWithAReason) {
    const std::string library = testing_support::read_file(INTERFACE_25_LIBRARY);
    // Both header helpers copy without checking the length, so this must hold before any damage is
    // done.
    ASSERT_GT(library.size(), sizeof(Elf64_Ehdr));
    // Each call damages a new copy of the library, so one case cannot leak into the next and a
    // reading can be traced to the single field that changed.
    const auto damaged_header = [&](const std::function<void(Elf64_Ehdr&)>& damage) {
        std::string bytes = library;
        Elf64_Ehdr header = elf_header_of(bytes);
        damage(header);
        set_elf_header(bytes, header);
        return bytes;
    };
    // The 100 bytes of text are longer than an ELF header, so they fail on content and not on
    // length. The program header offset lies 9 short of 2^64: adding one 56-byte entry would wrap
    // round to 47, which looks like a place inside the file. The section header offset is the
    // first position past the end. The half file still has its program headers, near the front,
    // but has lost the section headers that linkers put at the end.
    const struct {
        const char* damage;
        std::string bytes;
        const char* reading;
    } cases[] = {
        {"empty", "", "not loaded: not an ELF file: it is shorter than an ELF header"},
        {"text", std::string(100, 'x'), "not loaded: not an ELF file"},
        {"32-bit", damaged_header([](Elf64_Ehdr& header) { header.e_ident[EI_CLASS] = ELFCLASS32; }),
         "not loaded: not a 64-bit little-endian ELF file, as this machine's libraries are"},
        {"another machine", damaged_header([](Elf64_Ehdr& header) { header.e_machine = EM_RISCV; }),
         "not loaded: built for another machine than this one"},
        {"a relocatable object", damaged_header([](Elf64_Ehdr& header) { header.e_type = ET_REL; }),
         "not loaded: an ELF file but not a shared library"},
        {"program headers beyond the end", damaged_header([](Elf64_Ehdr& header) { header.e_phoff = ~0ull - 8; }),
         "not loaded: its program headers lie beyond the end of the file"},
        {"no program headers", damaged_header([](Elf64_Ehdr& header) { header.e_phnum = 0; }),
         "not loaded: it has no loadable segment"},
        {"section headers beyond the end", damaged_header([&](Elf64_Ehdr& header) { header.e_shoff = library.size(); }),
         "unreadable: its section headers are missing or lie beyond the end of the file, so its symbols cannot be "
         "read"},
        {"cut in half", library.substr(0, library.size() / 2),
         "unreadable: its section headers are missing or lie beyond the end of the file, so its symbols cannot be "
         "read"},
    };
    for (const auto& [damage, bytes, reading] : cases) EXPECT_EQ(header_reading_of(bytes), reading) << damage;
}

}  // namespace
}  // namespace trovex::check_config
