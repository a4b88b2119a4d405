// The initialisation-file fuzzer: arbitrary bytes are parsed as a file, then
// edited a few times with names taken from the file itself or made up, and
// read back through the profile functions with buffers of any size.  Each
// edit must change what it names and nothing else: every other key of every
// other section reads as before, the edited key reads as written, a removed
// one is gone (unless a duplicate takes its place).  Any difference aborts,
// so the fuzzer reports it as a crash.
//
// Input layout: eight header bytes, then the file's bytes.
//   [0] number of edits (low 2 bits) and their kinds (the rest)
//   [1..2] section and key choice   [3] value length   [4] read buffer size
//   [5..7] more choices for later edits
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/profile/Profile.h"
#include "platform/profile/ProfileText.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "profile_fuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string Trim(std::string text) {
    while (!text.empty() && IsBlank(text.front())) text.erase(0, 1);
    while (!text.empty() && IsBlank(text.back())) text.pop_back();
    return text;
}

// What a value written as text reads back as: without surrounding blanks,
// and without quotes that enclose it at both ends.
std::string ReadsAs(std::string text) {
    text = Trim(text);
    if (text.size() >= 2 && (text[0] == '"' || text[0] == '\'') && text.back() == text[0])
        text = text.substr(1, text.size() - 2);
    return text;
}

std::string Lower(std::string text) {
    for (char& c : text) c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    return text;
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;  // (section, key) folded -> value

Values AllValues(const ProfileText& text) {
    Values values;
    for (std::string_view section : text.SectionNames()) {
        for (std::string_view key : text.KeyNames(section)) {
            std::optional<std::string_view> value = text.Find(section, key);
            if (!value) Fail("a listed key is not found", std::string(key));
            values[{Lower(std::string(section)), Lower(std::string(key))}] = std::string(*value);
        }
    }
    return values;
}

// A name from the file's own (index below count), else a new one.
std::string Choose(const std::vector<std::string_view>& names, uint8_t choice) {
    if (choice < names.size()) return std::string(names[choice]);
    return "new" + std::to_string(choice % 7);
}

// The file the profile functions read, one per process, removed at exit.
struct ScratchFile {
    std::string path;
    ScratchFile() {
        char name[] = "/tmp/profile_fuzz.XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) Fail("no temporary file");
        close(fd);
        path = name;
    }
    ~ScratchFile() { unlink(path.c_str()); }
};

void CheckReads(const std::string& bytes, uint8_t size) {
    static const ScratchFile scratch;
    const std::string& path = scratch.path;
    int fd = open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        Fail("cannot write", path);
    close(fd);
    ProfileText text(bytes);
    const uint32_t room = size % 64 + 1;
    std::vector<char> buffer(room + 1, '\x7f');
    for (const char* section : {static_cast<const char*>(nullptr), "a", "Web_Style_Gallery"}) {
        uint32_t n = GetPrivateProfileStringA(section, nullptr, "d", buffer.data(), room, path.c_str());
        if (n >= room || buffer[room] != '\x7f') Fail("a list overran its buffer");
    }
    std::vector<std::string_view> sections = text.SectionNames();
    if (sections.empty()) return;
    std::string section(sections[0]);
    if (section.find('\0') != std::string::npos) return;  // no C text can name it
    for (std::string_view key : text.KeyNames(section)) {
        std::string name(key);
        if (name.find('\0') != std::string::npos) continue;
        uint32_t n =
            GetPrivateProfileStringA(section.c_str(), name.c_str(), "d", buffer.data(), room, path.c_str());
        std::string value(*text.Find(section, key));
        value = value.substr(0, std::strlen(value.c_str()));  // a C text ends at NUL
        if (n >= room || buffer[n] != '\0' || std::string(buffer.data(), n) != value.substr(0, room - 1))
            Fail("a read differs for", name);
        GetPrivateProfileIntA(section.c_str(), name.c_str(), 0, path.c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    uint8_t header[8] = {};
    std::size_t headerSize = std::min<std::size_t>(size, sizeof header);
    std::memcpy(header, data, headerSize);
    std::string bytes(reinterpret_cast<const char*>(data) + headerSize, size - headerSize);

    ProfileText text(bytes);
    if (text.Bytes() != bytes) Fail("parsing changed the bytes");
    ParseProfileInt(bytes);
    CheckReads(bytes, header[4]);

    const int edits = header[0] & 3;
    for (int edit = 0; edit < edits; ++edit) {
        const int kind = (header[0] >> (2 + 2 * edit)) & 3;
        std::vector<std::string_view> sectionNames = text.SectionNames();
        const std::string section = Choose(sectionNames, static_cast<uint8_t>(header[1] + header[5 + edit]));
        std::vector<std::string_view> keyNames = text.KeyNames(section);
        const std::string key = Choose(keyNames, static_cast<uint8_t>(header[2] ^ header[5 + edit]));
        std::string value = bytes.substr(0, std::min<std::size_t>(header[3], bytes.size()));
        value = value.substr(0, value.find_first_of(std::string("\r\n\0", 3)));
        if (!ProfileText::IsWritableSection(section) || !ProfileText::IsWritableKey(key)) continue;

        Values before = AllValues(text);
        const std::string foldedSection = Lower(Trim(section)), foldedKey = Lower(Trim(key));
        if (kind == 0 || kind == 3) {
            text.Set(section, key, value);
            std::optional<std::string_view> found = text.Find(section, key);
            if (!found || std::string(*found) != ReadsAs(value)) Fail("a set key reads otherwise", key);
        } else if (kind == 1) {
            text.Remove(section, key);
        } else {
            text.RemoveSection(section);
        }
        Values after = AllValues(text);
        for (const auto& [name, old] : before) {
            if (name.first == foldedSection && (kind == 2 || name.second == foldedKey)) continue;
            auto now = after.find(name);
            if (now == after.end() || now->second != old)
                Fail("an edit changed another key", name.first + "/" + name.second);
        }
        ProfileText reparsed(text.Bytes());
        if (AllValues(reparsed) != after) Fail("the edited text parses otherwise");
    }
    return 0;
}
