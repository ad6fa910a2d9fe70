// Parsing, looking up and rewriting the lines of a profile file.
#include "compat/win32/profile_file.h"

#include <strings.h>

#include <algorithm>

namespace corvane::win32 {
namespace {

// Splits profile text into a vector of lines, each tagged as section header, entry or other, with
// its raw text kept beside the parsed name and value. Lookups go through FindSection, SectionEnd
// and FindKey, which return indexes into that vector; an insertion or erasure shifts them, so each
// edit finds its positions afresh. Edits change the raw and the parsed text together, because
// Serialize writes only the raw text while Get and Keys read the parsed one. Names compare trimmed
// and without regard to case, and the first match wins.
std::string_view Trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
    return s.substr(b, e - b);
}

// Compares byte by byte; the casts keep bytes above 0x7F in the range tolower accepts.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

}  // namespace

ProfileFile ProfileFile::Parse(std::string_view text) {
    ProfileFile f;
    // Room for every line at once: a large file is not moved line by line as it grows.
    f.lines_.reserve(size_t(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // The last line may lack an LF; moving to the end of the text then stops the loop. A final
        // LF adds no empty line after it.
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view t = Trim(line);
        Line l{Kind::Other, std::string(line), {}, {}};
        if (!t.empty() && t.front() == '[') {
            // The name ends at the first ']': "[ Main ] x" gives "Main". With no ']' the rest of
            // the line is the name.
            size_t close = t.find(']');
            l.kind = Kind::Section;
            l.name =
                std::string(Trim(t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
        } else if (!t.empty() && t.front() != ';') {
            // The first '=' splits the line, so "a=b=c" has key "a" and value "b=c". A line
            // without one stays Other and keeps its raw text.
            size_t eq = t.find('=');
            if (eq != std::string_view::npos) {
                l.kind = Kind::Entry;
                l.name = std::string(Trim(t.substr(0, eq)));
                l.value = std::string(Trim(t.substr(eq + 1)));
            }
        }
        f.lines_.push_back(std::move(l));
    }
    return f;
}

// Each line gets CR LF, so a file that used bare LF, or had no final line break, comes out with CR
// LF throughout.
std::string ProfileFile::Serialize() const {
    std::string out;
    for (const auto& l : lines_) {
        out += l.raw;
        out += "\r\n";
    }
    return out;
}

long ProfileFile::FindSection(std::string_view section) const {
    std::string_view want = Trim(section);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, want)) return long(i);
    return -1;
}

long ProfileFile::SectionEnd(long header) const {
    size_t i = size_t(header) + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
    return long(i);
}

long ProfileFile::FindKey(long header, std::string_view key) const {
    std::string_view want = Trim(key);
    for (long i = header + 1, end = SectionEnd(header); i < end; ++i)
        if (lines_[size_t(i)].kind == Kind::Entry && SameName(lines_[size_t(i)].name, want)) return i;
    return -1;
}

std::vector<std::string> ProfileFile::SectionNames() const {
    std::vector<std::string> names;
    for (const auto& l : lines_)
        if (l.kind == Kind::Section) names.push_back(l.name);
    return names;
}

bool ProfileFile::HasSection(std::string_view section) const { return FindSection(section) >= 0; }

std::vector<std::string> ProfileFile::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    long h = FindSection(section);
    if (h < 0) return keys;
    for (long i = h + 1, end = SectionEnd(h); i < end; ++i)
        if (lines_[size_t(i)].kind == Kind::Entry) keys.push_back(lines_[size_t(i)].name);
    return keys;
}

std::optional<std::string> ProfileFile::Get(std::string_view section, std::string_view key) const {
    long h = FindSection(section);
    if (h < 0) return std::nullopt;
    long k = FindKey(h, key);
    if (k < 0) return std::nullopt;
    std::string v = lines_[size_t(k)].value;
    // The size check leaves a lone quote as it is, and just one pair goes: ''a'' becomes 'a'. The
    // stored line keeps its quotes.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

std::vector<std::string> ProfileFile::SectionLines(std::string_view section) const {
    std::vector<std::string> out;
    long h = FindSection(section);
    if (h < 0) return out;
    for (long i = h + 1, end = SectionEnd(h); i < end; ++i) {
        std::string_view t = Trim(lines_[size_t(i)].raw);
        if (t.empty() || t.front() == ';') continue;
        out.emplace_back(t);
    }
    return out;
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::string k(Trim(key)), v(value);
    long h = FindSection(section);
    if (h < 0) {
        lines_.push_back(Line{Kind::Section, "[" + std::string(Trim(section)) + "]", std::string(Trim(section)), {}});
        lines_.push_back(Line{Kind::Entry, k + "=" + v, k, std::string(Trim(v))});
        return;
    }
    long at = FindKey(h, key);
    if (at >= 0) {
        auto& l = lines_[size_t(at)];
        l.raw = l.name + "=" + v;  // the key keeps the spelling it has in the file
        l.value = std::string(Trim(v));
        return;
    }
    // After the last non-blank line of the section.
    long end = SectionEnd(h), insert = end;
    while (insert > h + 1 && Trim(lines_[size_t(insert - 1)].raw).empty()) --insert;
    // With the header at 0, an entry at 1, a blank at 2 and the next header at 3, the new line
    // goes in at 2, which keeps the blank as the gap between sections. A section holding only
    // blanks gets it right under the header.
    lines_.insert(lines_.begin() + insert, Line{Kind::Entry, k + "=" + v, k, std::string(Trim(v))});
}

bool ProfileFile::RemoveKey(std::string_view section, std::string_view key) {
    long h = FindSection(section);
    if (h < 0) return false;
    long k = FindKey(h, key);
    if (k < 0) return false;
    lines_.erase(lines_.begin() + k);
    return true;
}

bool ProfileFile::RemoveSection(std::string_view section) {
    long h = FindSection(section);
    if (h < 0) return false;
    // Comments and blanks up to the next header go too, as they count as part of the section.
    lines_.erase(lines_.begin() + h, lines_.begin() + SectionEnd(h));
    return true;
}

void ProfileFile::ReplaceSection(std::string_view section, const std::vector<std::string>& body) {
    long h = FindSection(section);
    if (h < 0) {
        lines_.push_back(Line{Kind::Section, "[" + std::string(Trim(section)) + "]", std::string(Trim(section)), {}});
        h = long(lines_.size()) - 1;
    }
    // The header stays, so the section keeps its place and spelling.
    lines_.erase(lines_.begin() + h + 1, lines_.begin() + SectionEnd(h));
    std::vector<Line> fresh;
    for (const auto& raw : body) {
        // Parse sets kind, name and value, so the new entries can be looked up at once; a string
        // with line breaks becomes several lines. Headers among them are dropped, so a body cannot
        // start another section.
        ProfileFile one = Parse(raw);
        for (auto& l : one.lines_)
            if (l.kind != Kind::Section) fresh.push_back(std::move(l));
    }
    lines_.insert(lines_.begin() + h + 1, fresh.begin(), fresh.end());
}

}  // namespace corvane::win32
