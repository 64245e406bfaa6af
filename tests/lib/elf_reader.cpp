#include "elf_reader.hpp"

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

template <class Record>
std::optional<Record> read_at(const std::string& image, std::uint64_t offset) {
    if (offset > image.size() || image.size() - offset < sizeof(Record)) return std::nullopt;
    Record record;
    std::memcpy(&record, image.data() + offset, sizeof record);
    return record;
}

std::string string_at(const std::string& image, const Elf64_Shdr& strings, std::uint64_t index) {
    const std::uint64_t start = strings.sh_offset + index;
    if (start >= image.size()) return {};
    return std::string(image.c_str() + start);
}

}  // namespace

std::optional<DynamicInfo> read_dynamic_info(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto header = read_at<Elf64_Ehdr>(image, 0);
    if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64)
        return std::nullopt;
    std::vector<Elf64_Shdr> sections;
    for (unsigned k = 0; k < header->e_shnum; ++k) {
        const auto section = read_at<Elf64_Shdr>(image, header->e_shoff + std::uint64_t{k} * header->e_shentsize);
        if (!section) return std::nullopt;
        sections.push_back(*section);
    }
    DynamicInfo info;
    for (const Elf64_Shdr& section : sections) {
        if (section.sh_link >= sections.size()) continue;
        const Elf64_Shdr& strings = sections[section.sh_link];
        if (section.sh_type == SHT_DYNSYM) {
            for (std::uint64_t at = section.sh_offset; at + sizeof(Elf64_Sym) <= section.sh_offset + section.sh_size;
                 at += sizeof(Elf64_Sym)) {
                const auto symbol = *read_at<Elf64_Sym>(image, at);
                const unsigned binding = ELF64_ST_BIND(symbol.st_info);
                const bool defined = symbol.st_shndx != SHN_UNDEF && symbol.st_shndx < sections.size();
                if (!defined || (binding != STB_GLOBAL && binding != STB_WEAK && binding != STB_GNU_UNIQUE) ||
                    ELF64_ST_VISIBILITY(symbol.st_other) != STV_DEFAULT)
                    continue;
                info.exports.push_back({string_at(image, strings, symbol.st_name), static_cast<unsigned>(ELF64_ST_TYPE(symbol.st_info)),
                                        symbol.st_size, (sections[symbol.st_shndx].sh_flags & SHF_WRITE) != 0});
            }
        } else if (section.sh_type == SHT_DYNAMIC) {
            for (std::uint64_t at = section.sh_offset; at + sizeof(Elf64_Dyn) <= section.sh_offset + section.sh_size;
                 at += sizeof(Elf64_Dyn)) {
                const auto entry = *read_at<Elf64_Dyn>(image, at);
                if (entry.d_tag == DT_NEEDED) info.needed.push_back(string_at(image, strings, entry.d_un.d_val));
            }
        }
    }
    return info;
}
