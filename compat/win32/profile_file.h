// The text of one profile (INI) file: sections of "key=value" lines. Parsing keeps every
// line, so a rewrite changes only what was set and keeps comments and unknown lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::win32 {

class ProfileFile {
public:
    // Reads any bytes: lines end at LF (a CR before it is dropped); a NUL ends nothing.
    static ProfileFile Parse(std::string_view text);
    std::string Serialize() const;

    std::vector<std::string> SectionNames() const;
    // Keys of a section in file order; empty when the section does not exist.
    std::vector<std::string> Keys(std::string_view section) const;
    bool HasSection(std::string_view section) const;
    // The value with surrounding blanks and one pair of matching quotes removed.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // The lines of a section as they stand (trimmed), comments and blank lines left out.
    std::vector<std::string> SectionLines(std::string_view section) const;

    void Set(std::string_view section, std::string_view key, std::string_view value);
    bool RemoveKey(std::string_view section, std::string_view key);
    bool RemoveSection(std::string_view section);
    // Replaces the body of a section with "key=value" lines (created when missing).
    void ReplaceSection(std::string_view section, const std::vector<std::string>& lines);

private:
    enum class Kind { Section, Entry, Other };
    struct Line {
        Kind kind;
        std::string raw;
        std::string name;   // section name or key, trimmed
        std::string value;  // raw value after '=', trimmed
    };
    // Index of the section's header line, or -1; the section runs to the next header.
    long FindSection(std::string_view section) const;
    long SectionEnd(long header) const;
    long FindKey(long header, std::string_view key) const;

    std::vector<Line> lines_;
};

}  // namespace corvane::win32
