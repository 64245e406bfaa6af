/*
 * Digs a version text out of a shared library's ELF tables without loading the library.
 * read_loader_header chains the steps: the ELF tables, the dynamic symbols, the exported header
 * symbol, and last version_text, which works out where the header's address field will point once
 * relocations are applied. Addresses are counted as if the library were loaded at base zero, so
 * symbol values and relative addends can be handed to read_memory as they are. A step that fails
 * returns a HeaderReading with its reason, which ends the chain. DynamicSymbols keeps a pointer
 * into the ElfTables, which must therefore outlive it.
 */
#include "loader_header_reading.hpp"

#include <string_view>

#include "elf_tables.hpp"

namespace trovex::check_config {
namespace {

#if defined(__x86_64__)
// Relocation numbers belong to one architecture, so a port must define both of these names.
constexpr unsigned RELATIVE_RELOCATION = R_X86_64_RELATIVE;
constexpr unsigned ABSOLUTE_RELOCATION = R_X86_64_64;
#elif defined(__aarch64__)
constexpr unsigned RELATIVE_RELOCATION = R_AARCH64_RELATIVE;
constexpr unsigned ABSOLUTE_RELOCATION = R_AARCH64_ABS64;
#endif

constexpr std::uint64_t VERSION_TEXT_OFFSET = 72;  // an address, then a length, in the header
// The address takes bytes 72 to 79 and the length bytes 80 to 87, so a header must hold at least
// 88 bytes.
constexpr std::uint64_t VERSION_FIELDS_END = VERSION_TEXT_OFFSET + 16;
constexpr std::uint64_t LONGEST_VERSION_TEXT = 256;
// Bounds far above any real library's, so that no file makes the check read without end.
constexpr std::uint64_t MOST_SYMBOLS = 1 << 20;
constexpr std::uint64_t MOST_SYMBOL_NAME_BYTES = 16 << 20;
constexpr std::uint64_t MOST_RELOCATIONS = 1 << 22;

// Comparing the NUL too keeps a longer symbol name that merely starts with this one from matching.
constexpr std::string_view HEADER_NAME{HEADER_SYMBOL, sizeof HEADER_SYMBOL};  // with its closing NUL

// The dynamic symbol table and the names its symbols point into.
struct DynamicSymbols {
    const Elf64_Shdr* table;
    std::string names;
};

// Finds the dynamic symbol table and reads its names; the reading to report when it cannot.
std::optional<HeaderReading> find_dynamic_symbols(FileBytes& file, const ElfTables& tables, DynamicSymbols& found) {
    if (tables.sections.empty())
        return UnreadableHeader{"its section headers are missing or lie beyond the end of the file, so its symbols "
                                "cannot be read"};
    for (const Elf64_Shdr& section : tables.sections) {
        if (section.sh_type != SHT_DYNSYM) continue;
        // sh_link is an index taken from the file, so its range is tested before it is used.
        if (section.sh_link >= tables.sections.size() || tables.sections[section.sh_link].sh_type != SHT_STRTAB)
            return UnreadableHeader{"its dynamic symbol table has no string table"};
        const Elf64_Shdr& names = tables.sections[section.sh_link];
        // Tested before the read below, which brings the whole string table into memory.
        if (section.sh_size / sizeof(Elf64_Sym) > MOST_SYMBOLS || names.sh_size > MOST_SYMBOL_NAME_BYTES)
            return UnreadableHeader{"its dynamic symbol table is larger than any library's"};
        std::optional<std::string> name_bytes = file.read(names.sh_offset, static_cast<std::size_t>(names.sh_size));
        if (!name_bytes) return UnreadableHeader{"its dynamic symbol names lie beyond the end of the file"};
        found = DynamicSymbols{&section, std::move(*name_bytes)};
        return std::nullopt;
    }
    return NoHeader{"it has no dynamic symbol table"};
}

// An undefined symbol is one the library imports, and a local one cannot be looked up from
// outside, so neither counts as exported.
bool is_exported(const Elf64_Sym& symbol) {
    const unsigned binding = ELF64_ST_BIND(symbol.st_info);
    return symbol.st_shndx != SHN_UNDEF &&
           (binding == STB_GLOBAL || binding == STB_WEAK || binding == STB_GNU_UNIQUE);
}

bool is_named_header(const Elf64_Sym& symbol, const std::string& names) {
    // The offset is tested first because compare throws when it starts beyond the end. A name cut
    // off by the end of the table compares as shorter, hence unequal.
    return symbol.st_name < names.size() && names.compare(symbol.st_name, HEADER_NAME.size(), HEADER_NAME) == 0;
}

enum class SymbolSearch { found, absent, table_cut_short };

// Finds the exported header symbol as the dynamic loader's lookup would.
SymbolSearch find_header_symbol(FileBytes& file, const DynamicSymbols& symbols, Elf64_Sym& header) {
    bool found = false;
    const auto is_header = [&](const Elf64_Sym& symbol) {
        found = is_exported(symbol) && is_named_header(symbol, symbols.names);
        if (found) header = symbol;
        return found;
    };
    const std::uint64_t count = symbols.table->sh_size / sizeof(Elf64_Sym);
    const bool read = for_each_record<Elf64_Sym>(file, symbols.table->sh_offset, count, is_header);
    // A match counts whatever the read returned. Without one, the symbol is called absent just
    // when the read succeeded, since the unread rest of a cut table might have held it.
    return found ? SymbolSearch::found : read ? SymbolSearch::absent : SymbolSearch::table_cut_short;
}

// Whether the packed relative relocations of `section` adjust the word at `address`.
bool packed_relocations_reach(FileBytes& file, const Elf64_Shdr& section, std::uint64_t address) {
    std::uint64_t next = 0;  // the word after the last one an address entry named
    bool reached = false;
    for_each_record<std::uint64_t>(file, section.sh_offset, section.sh_size / 8, [&](std::uint64_t entry) {
        if ((entry & 1) == 0) {
            // An even entry names a single word; the bitmaps that follow it continue from the word
            // after.
            reached = entry == address;
            next = entry + 8;
        } else {
            // A bitmap of the 63 words from `next` on.
            const std::uint64_t distance = address - next;
            // Bit 0 marks the entry as a bitmap, so the word n places from `next` has bit n + 1.
            // After an address entry 0x1000, `next` is 0x1008; for address 0x1018 the distance is
            // 16 and bit 3 decides. The subtraction wraps when the address lies before `next`,
            // which the first test rules out.
            reached = address >= next && distance < 63 * 8 && distance % 8 == 0 && ((entry >> (distance / 8 + 1)) & 1);
            // A bitmap covers 504 bytes whichever bits are set, so in that example a second one
            // starts at 0x1200.
            next += 63 * 8;
        }
        return reached;
    });
    return reached;
}

// The word keeps the address it has in the file, which does not move with the library.
struct NotRelocated {};

std::optional<Elf64_Sym> symbol_at(FileBytes& file, const DynamicSymbols& symbols, std::uint64_t index) {
    // The index comes from a relocation in the file: it must fall inside the table, and the offset
    // computed from it must not wrap around.
    if (index >= symbols.table->sh_size / sizeof(Elf64_Sym) ||
        symbols.table->sh_offset > UINT64_MAX - index * sizeof(Elf64_Sym))
        return std::nullopt;
    std::optional<Elf64_Sym> symbol;
    for_each_record<Elf64_Sym>(file, symbols.table->sh_offset + index * sizeof(Elf64_Sym), 1, [&](const auto& found) {
        symbol = found;
        return true;
    });
    return symbol;
}

// The address that `relocation` stores: the library's own base plus its addend,
// or a symbol's address plus it.
std::variant<std::uint64_t, UnreadableHeader> stored_address(FileBytes& file, const DynamicSymbols& symbols,
                                                             const Elf64_Rela& relocation) {
    // Unsigned addition wraps modulo 2^64, so a negative addend still subtracts: a symbol at
    // 0x2000 with addend -16 gives 0x1ff0.
    const auto addend = static_cast<std::uint64_t>(relocation.r_addend);
    if (ELF64_R_TYPE(relocation.r_info) == RELATIVE_RELOCATION) return addend;
    if (ELF64_R_TYPE(relocation.r_info) != ABSOLUTE_RELOCATION)
        return UnreadableHeader{"the version text's address is set by a relocation of another kind"};
    const std::optional<Elf64_Sym> target = symbol_at(file, symbols, ELF64_R_SYM(relocation.r_info));
    // An undefined symbol is resolved at load time, perhaps in another library, and an absolute
    // one does not move with this library, so neither gives an address in its image.
    if (!target || target->st_shndx == SHN_UNDEF || target->st_shndx == SHN_ABS)
        return UnreadableHeader{"the version text lies outside the library"};
    return target->st_value + addend;
}

// The address the loader stores in the word at `address`, from the relocation
// that sets it.
std::variant<std::uint64_t, UnreadableHeader, NotRelocated> relocated_address(FileBytes& file,
                                                                              const ElfTables& tables,
                                                                              const DynamicSymbols& symbols,
                                                                              std::uint64_t address) {
    std::uint64_t relocations = 0;
    for (const Elf64_Shdr& section : tables.sections) {
        // Sections without SHF_ALLOC are not part of the loaded image, so their relocations do not
        // matter at load time.
        if ((section.sh_flags & SHF_ALLOC) == 0 || (section.sh_type != SHT_RELR && section.sh_type != SHT_RELA))
            continue;
        // The count adds up over the sections and is tested before each scan, so the limit holds
        // for the tables together and not for each alone.
        relocations += section.sh_size / (section.sh_type == SHT_RELR ? 8 : sizeof(Elf64_Rela));
        if (relocations > MOST_RELOCATIONS) return UnreadableHeader{"it has more relocations than any library"};
        if (section.sh_type == SHT_RELR) {
            if (!packed_relocations_reach(file, section, address)) continue;
            // A packed relocation adds the base to the address the file holds.
            const std::optional<std::string> word = read_memory(file, tables, address, 8);
            std::uint64_t value = 0;
            if (word) std::memcpy(&value, word->data(), sizeof value);
            return value;
        }
        std::optional<Elf64_Rela> found;
        const auto sets_address = [&](const Elf64_Rela& relocation) {
            if (relocation.r_offset == address) found = relocation;
            return found.has_value();
        };
        for_each_record<Elf64_Rela>(file, section.sh_offset, section.sh_size / sizeof(Elf64_Rela), sets_address);
        if (!found) continue;
        std::variant<std::uint64_t, UnreadableHeader> stored = stored_address(file, symbols, *found);
        if (const auto* unreadable = std::get_if<UnreadableHeader>(&stored)) return *unreadable;
        return std::get<std::uint64_t>(stored);
    }
    return NotRelocated{};
}

HeaderReading version_text(FileBytes& file, const ElfTables& tables, const DynamicSymbols& symbols,
                           const Elf64_Sym& header) {
    // In ELF a symbol size of zero means no size or an unknown one, so it passes; a stated size
    // must cover the 88 bytes. The last test keeps the address sums below from wrapping.
    if (header.st_shndx == SHN_ABS || (header.st_size != 0 && header.st_size < VERSION_FIELDS_END) ||
        header.st_value > UINT64_MAX - VERSION_FIELDS_END)
        return UnreadableHeader{"the header is cut short"};
    const std::uint64_t fields_address = header.st_value + VERSION_TEXT_OFFSET;
    const std::optional<std::string> fields = read_memory(file, tables, fields_address, 16);
    if (!fields) return UnreadableHeader{"the header lies outside the library"};
    std::uint64_t length = 0;
    std::memcpy(&length, fields->data() + 8, sizeof length);

    // The word stored in the file need not be the final address, so the relocation decides. The
    // stored word serves below to choose the reason when no relocation sets it.
    const auto address = relocated_address(file, tables, symbols, fields_address);
    if (const auto* unreadable = std::get_if<UnreadableHeader>(&address)) return *unreadable;
    if (std::holds_alternative<NotRelocated>(address)) {
        std::uint64_t unmoved = 0;
        std::memcpy(&unmoved, fields->data(), sizeof unmoved);
        if (unmoved == 0) return UnreadableHeader{"the version text has a null address"};
        return UnreadableHeader{"the version text lies outside the library"};
    }
    // Tested before the text is read, so that the length in the file cannot ask for a huge read:
    // 256 passes, 257 is refused.
    if (length > LONGEST_VERSION_TEXT)
        return UnreadableHeader{"the version text is " + std::to_string(length) + " bytes long"};
    const std::optional<std::string> text = read_memory(file, tables, std::get<std::uint64_t>(address), length);
    if (!text) return UnreadableHeader{"the version text lies outside the library"};
    return VersionText{*text};
}

}  // namespace

HeaderReading read_loader_header(FileBytes& file) {
    std::variant<ElfTables, NotLoaded> tables = read_elf_tables(file);
    if (auto* not_loaded = std::get_if<NotLoaded>(&tables)) return std::move(*not_loaded);
    const ElfTables& elf = std::get<ElfTables>(tables);
    DynamicSymbols symbols{nullptr, {}};
    if (std::optional<HeaderReading> reading = find_dynamic_symbols(file, elf, symbols)) return std::move(*reading);
    Elf64_Sym header{};
    switch (find_header_symbol(file, symbols, header)) {
        case SymbolSearch::found: return version_text(file, elf, symbols, header);
        case SymbolSearch::absent: return NoHeader{"it exports no symbol " + std::string(HEADER_SYMBOL)};
        case SymbolSearch::table_cut_short: break;
    }
    return UnreadableHeader{"its dynamic symbol table lies beyond the end of the file"};
}

}  // namespace trovex::check_config
