/*
 * Reads the tables of an ELF shared library from its file and tells what bytes would lie at an
 * address once it is mapped. read_elf_tables comes first: it vets the header, then collects
 * segments and sections through callbacks that return false, which keeps for_each_record going to
 * the last record. read_memory then looks for one collected segment that holds the whole range.
 */
#include "elf_tables.hpp"

#include <algorithm>

namespace trovex::check_config {
namespace {

// The machine whose libraries this program can be asked about: its own.
#if defined(__x86_64__)
constexpr unsigned OWN_MACHINE = EM_X86_64;
#elif defined(__aarch64__)
constexpr unsigned OWN_MACHINE = EM_AARCH64;
#else
#error "the header reading knows the ELF machine numbers of x86-64 and AArch64 only"
#endif

// The magic bytes come first because the other fields mean nothing without them. The entry sizes
// must match since for_each_record steps by the size of its record type; the section size counts
// only when there are sections.
std::optional<NotLoaded> unloadable_header(const Elf64_Ehdr& header) {
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0) return NotLoaded{"not an ELF file"};
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB)
        return NotLoaded{"not a 64-bit little-endian ELF file, as this machine's libraries are"};
    if (header.e_machine != OWN_MACHINE) return NotLoaded{"built for another machine than this one"};
    if (header.e_type != ET_DYN) return NotLoaded{"an ELF file but not a shared library"};
    if (header.e_phentsize != sizeof(Elf64_Phdr) ||
        (header.e_shnum != 0 && header.e_shentsize != sizeof(Elf64_Shdr)))
        return NotLoaded{"its ELF header gives table entries of the wrong size"};
    return std::nullopt;
}

}  // namespace

std::variant<ElfTables, NotLoaded> read_elf_tables(FileBytes& file) {
    const std::optional<std::string> header_bytes = file.read(0, sizeof(Elf64_Ehdr));
    if (!header_bytes) return NotLoaded{"not an ELF file: it is shorter than an ELF header"};
    Elf64_Ehdr header;
    std::memcpy(&header, header_bytes->data(), sizeof header);
    if (std::optional<NotLoaded> unloadable = unloadable_header(header)) return *unloadable;

    ElfTables tables;
    const auto keep_loadable = [&](const Elf64_Phdr& segment) {
        if (segment.p_type == PT_LOAD) tables.loadable_segments.push_back(segment);
        return false;
    };
    if (!for_each_record<Elf64_Phdr>(file, header.e_phoff, header.e_phnum, keep_loadable))
        return NotLoaded{"its program headers lie beyond the end of the file"};
    if (tables.loadable_segments.empty()) return NotLoaded{"it has no loadable segment"};
    // Only tools read the section headers: a library loads without them, but
    // the check then cannot find its symbols, and says so later.
    const auto keep = [&](const Elf64_Shdr& section) {
        tables.sections.push_back(section);
        return false;
    };
    // A read that fails in a later batch leaves the earlier sections in the vector, so they are
    // cleared: the list is complete or empty.
    if (!for_each_record<Elf64_Shdr>(file, header.e_shoff, header.e_shnum, keep)) tables.sections.clear();
    return tables;
}

std::optional<std::string> read_memory(FileBytes& file, const ElfTables& tables, std::uint64_t address,
                                       std::size_t size) {
    for (const Elf64_Phdr& segment : tables.loadable_segments) {
        if (address < segment.p_vaddr) continue;
        const std::uint64_t inside = address - segment.p_vaddr;
        // Subtracting instead of adding keeps the test from overflowing. With p_vaddr 0x1000 and
        // p_memsz 0x300, address 0x1200 gives inside 0x200, so up to 0x100 bytes fit.
        if (inside > segment.p_memsz || size > segment.p_memsz - inside) continue;
        const std::uint64_t file_part = std::min(segment.p_filesz, segment.p_memsz);
        // Starts as zeros and overlays the file's part: in that example a p_filesz of 0x280 takes
        // 0x80 of 0x100 bytes from the file and leaves 0x80 zero.
        std::string bytes(size, '\0');
        if (inside < file_part) {
            const std::size_t from_file = static_cast<std::size_t>(std::min<std::uint64_t>(size, file_part - inside));
            // The sum in the read below would wrap round for such an offset.
            if (segment.p_offset > UINT64_MAX - inside) return std::nullopt;
            const std::optional<std::string> read = file.read(segment.p_offset + inside, from_file);
            if (!read) return std::nullopt;
            bytes.replace(0, from_file, *read);
        }
        return bytes;
    }
    return std::nullopt;
}

}  // namespace trovex::check_config
