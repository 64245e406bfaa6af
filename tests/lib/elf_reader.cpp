/*
 * Reads a whole ELF file into memory and boils its tables down to plain lists of symbols,
 * libraries, segments and sections. Each public function loads the file afresh through
 * read_elf_file, so calls share no state. Records are copied out by read_at, which checks their
 * offset first, and names come from a string table that another header points to. An empty
 * optional means that the file or one of its headers could not be read, while a table that is
 * merely absent gives an empty list.
 */
#include "elf_reader.hpp"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

template <class Record>
std::optional<Record> read_at(const std::string& image, std::uint64_t offset) {
    // The order matters: once offset is known not to exceed the size, the subtraction cannot wrap,
    // whereas offset + sizeof(Record) could. In a 100-byte image, offset 90 leaves 10 bytes, too
    // few for a 64-byte section header.
    if (offset > image.size() || image.size() - offset < sizeof(Record)) return std::nullopt;
    Record record;
    // Copying works at any offset; a cast pointer would need the image to be aligned for Record.
    std::memcpy(&record, image.data() + offset, sizeof record);
    return record;
}

std::string string_at(const std::string& image, const Elf64_Shdr& strings, std::uint64_t index) {
    const std::uint64_t start = strings.sh_offset + index;
    // An index outside the image gives an empty name, not a failure.
    if (start >= image.size()) return {};
    // The name ends at the first zero byte, or at the terminator that c_str() adds if the image
    // ends first.
    return std::string(image.c_str() + start);
}

// A whole 64-bit ELF file with its header and section headers.
struct ElfFile {
    std::string image;
    Elf64_Ehdr header;
    std::vector<Elf64_Shdr> sections;
};

std::optional<ElfFile> read_elf_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves the image empty, and the header read below then fails.
    ElfFile file{std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), {}, {}};
    const auto header = read_at<Elf64_Ehdr>(file.image, 0);
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    file.header = *header;
    for (unsigned k = 0; k < header->e_shnum; ++k) {
        // The step is the entry size the file states, not sizeof: with e_shoff 1000 and entries of
        // 64 bytes, header 2 is read at 1128. One header outside the image rejects the whole file,
        // so section numbers always match positions in the vector.
        const auto section =
            read_at<Elf64_Shdr>(file.image, header->e_shoff + std::uint64_t{k} * header->e_shentsize);
        if (!section) return std::nullopt;
        file.sections.push_back(*section);
    }
    return file;
}

// Calls `use` with each record of type Record in `section`.
template <class Record, class Use>
void for_each_record(const std::string& image, const Elf64_Shdr& section, Use use) {
    // Visits whole records only: a 50-byte section of 24-byte symbols gives two, at +0 and +24,
    // and the last 2 bytes are ignored.
    for (std::uint64_t at = section.sh_offset; at + sizeof(Record) <= section.sh_offset + section.sh_size;
         at += sizeof(Record)) {
        const auto record = read_at<Record>(image, at);
        if (!record) return;
        use(*record);
    }
}

}  // namespace

std::optional<DynamicInfo> read_dynamic_info(const std::string& path) {
    const auto file = read_elf_file(path);
    if (!file) return std::nullopt;
    const std::vector<Elf64_Shdr>& sections = file->sections;
    DynamicInfo info;
    for (const Elf64_Shdr& section : sections) {
        // For the two section types handled below, sh_link is the number of the string table that
        // holds their names. It has to be in range before it is used as an index.
        if (section.sh_link >= sections.size()) continue;
        const Elf64_Shdr& strings = sections[section.sh_link];
        if (section.sh_type == SHT_DYNSYM) {
            for_each_record<Elf64_Sym>(file->image, section, [&](const Elf64_Sym& symbol) {
                const unsigned binding = ELF64_ST_BIND(symbol.st_info);
                // Local symbols take no part in dynamic binding, so they count neither as imports
                // nor as exports.
                if (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) return;
                std::string name = string_at(file->image, strings, symbol.st_name);
                if (symbol.st_shndx == SHN_UNDEF) {
                    if (!name.empty()) info.imports.push_back(std::move(name));
                    return;
                }
                // Reserved indices such as SHN_ABS lie above the ordinary section numbers and are
                // dropped here, which also keeps the sections lookup below in range. Protected
                // symbols are left out along with hidden ones.
                if (symbol.st_shndx >= sections.size() || ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT) return;
                info.exports.push_back({std::move(name), static_cast<unsigned>(ELF64_ST_TYPE(symbol.st_info)),
                                        symbol.st_size, (sections[symbol.st_shndx].sh_flags & SHF_WRITE) != 0});
            });
        } else if (section.sh_type == SHT_DYNAMIC) {
            for_each_record<Elf64_Dyn>(file->image, section, [&](const Elf64_Dyn& entry) {
                // The meaning of d_val depends on the tag: an offset into the string table for
                // DT_NEEDED, a bit mask for the two flag entries.
                if (entry.d_tag == DT_NEEDED) info.needed.push_back(string_at(file->image, strings, entry.d_un.d_val));
                if (entry.d_tag == DT_FLAGS) info.flags = entry.d_un.d_val;
                if (entry.d_tag == DT_FLAGS_1) info.flags_1 = entry.d_un.d_val;
            });
        }
    }
    return info;
}

std::optional<std::vector<std::string>> read_defined_symbol_names(const std::string& path) {
    const auto file = read_elf_file(path);
    if (!file) return std::nullopt;
    std::vector<std::string> names;
    for (const Elf64_Shdr& section : file->sections) {
        if (section.sh_type != SHT_SYMTAB || section.sh_link >= file->sections.size()) continue;
        const Elf64_Shdr& strings = file->sections[section.sh_link];
        for_each_record<Elf64_Sym>(file->image, section, [&](const Elf64_Sym& symbol) {
            // Binding is not looked at, and a symbol without a name adds an empty string.
            if (symbol.st_shndx != SHN_UNDEF) names.push_back(string_at(file->image, strings, symbol.st_name));
        });
    }
    return names;
}

std::optional<MemoryLayout> read_memory_layout(const std::string& path) {
    const auto file = read_elf_file(path);
    // e_shstrndx picks the section that holds the section names, so it is checked before the
    // lookup further down.
    if (!file || file->header.e_shstrndx >= file->sections.size()) return std::nullopt;
    MemoryLayout layout{file->header.e_type, {}, {}};
    for (unsigned k = 0; k < file->header.e_phnum; ++k) {
        const auto segment =
            read_at<Elf64_Phdr>(file->image, file->header.e_phoff + std::uint64_t{k} * file->header.e_phentsize);
        if (!segment) return std::nullopt;
        layout.segments.push_back({segment->p_type, segment->p_flags, segment->p_vaddr, segment->p_memsz});
    }
    const Elf64_Shdr& names = file->sections[file->header.e_shstrndx];
    for (const Elf64_Shdr& section : file->sections) {
        // Sections such as .symtab take no space in the running process and have no useful
        // address, so they are skipped.
        if ((section.sh_flags & SHF_ALLOC) == 0) continue;
        layout.sections.push_back({string_at(file->image, names, section.sh_name), section.sh_addr, section.sh_size,
                                   (section.sh_flags & SHF_EXECINSTR) != 0});
    }
    return layout;
}
