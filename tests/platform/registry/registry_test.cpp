// The file-backed registry: keys and values, the canonical file, removal,
// location and trust, and the lookups hosts make.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/registry/CRegistry.h"
#include "platform/registry/ClassEntries.h"
#include "platform/registry/RegistryLocation.h"

// This test program names its registry file the way zefa-regsvr does.
extern "C" {
// C linkage keeps the symbol's name unmangled, and default visibility keeps it exported even if
// the build hides symbols. While it is null, RegistryPath falls back to the folder of the program;
// the location test below sets it for a moment and puts null back.
__attribute__((visibility("default"))) const char* zefa_registry_file = nullptr;
}

namespace {

// Binary mode keeps the bytes as they are on disk, so the result can be compared with Format()
// byte for byte. A file that cannot be opened reads as an empty text, not as an error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary that ends with its statement, so the text is flushed and the file
// closed before chmod runs. The chmod makes the mode exact, whatever the umask is; the trust test
// depends on that.
void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

// Gives a test a folder of its own and removes it with its contents when the object goes out of
// scope, so files from one test cannot be seen by another.
class TempDir {
public:
    TempDir() {
        // mkdtemp writes the chosen name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/zefa-registry-XXXXXX";
        path = mkdtemp(tmpl);
    }
    // The path is the fixed prefix plus characters chosen by mkdtemp, none of which is a quote, so
    // the single quotes hold the name together for the shell.
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string path;
};

const char* kClsid = "{11111111-2222-3333-4444-555555555555}";

}  // namespace

// The first two writes spell the same key differently and must land in one key: the default value
// and ThreadingModel are both read back from it under further spellings.
TEST(Registry, ValuesByNameWithoutRegardToCase) {
    CRegistry reg;
    ASSERT_TRUE(reg.SetText("CLSID\\{A}\\InprocServer32", nullptr, "/opt/m.so"));
    ASSERT_TRUE(reg.SetText("clsid\\{a}\\InprocServer32", "ThreadingModel", "Apartment"));
    ASSERT_TRUE(reg.SetNumber("CLSID\\{A}", "Flags", 0x20591));
    EXPECT_EQ(reg.GetText("Clsid\\{A}\\INPROCSERVER32", ""), "/opt/m.so");
    EXPECT_EQ(reg.GetText("CLSID\\{A}\\InprocServer32", "threadingmodel"), "Apartment");
    ASSERT_NE(reg.GetValue("CLSID\\{A}", "FLAGS"), nullptr);
    EXPECT_EQ(reg.GetValue("CLSID\\{A}", "FLAGS")->number, 0x20591u);
    // GetValue hands out a value of either type, while GetText answers only for texts, so a caller
    // can tell a number from a text without a conversion taking place.
    EXPECT_EQ(reg.GetText("CLSID\\{A}", "Flags"), std::nullopt) << "a number is no text";
    EXPECT_EQ(reg.GetValue("CLSID\\{A}", "Missing"), nullptr);
    // An absent key gives the same null as an absent value in an existing key, so callers need no
    // separate check for the key.
    EXPECT_EQ(reg.GetValue("CLSID\\{B}", nullptr), nullptr);
    // The first spelling of a key is kept.
    EXPECT_EQ(reg.SubKeys("CLSID"), std::vector<std::string>{"{A}"});
}

TEST(Registry, MalformedPathsAndNullTextsAreRefused) {
    CRegistry reg;
    // A leading, trailing or doubled separator would each produce a key with an empty name.
    // SetText and CreateKey must both refuse such paths.
    for (const char* path : {"", "\\A", "A\\", "A\\\\B"}) {
        EXPECT_FALSE(reg.SetText(path, nullptr, "x")) << path;
        EXPECT_FALSE(reg.CreateKey(path)) << path;
    }
    // The refusal has to come before key A is created; otherwise the Empty check below would find
    // a key left behind by the failed call.
    EXPECT_FALSE(reg.SetText("A", nullptr, nullptr));
    EXPECT_TRUE(reg.Empty());
}

// The canonical form depends only on the contents, not on the order of the calls, so equal
// registries give equal files. Parsing that form and formatting it again must change nothing.
TEST(Registry, CanonicalTextRoundTripsByteForByte) {
    CRegistry reg;
    // Written in an order other than the canonical one, with bytes that need escapes.
    reg.SetText("b\\Z", "z", "2");
    // The key b exists already from the call before, so this path adds to it and the file shows
    // the lower-case spelling. The quote and the backslash get a backslash in the file, while the
    // tab and the byte 0xFF become \x09 and \xFF.
    reg.SetText("B\\a", "Name", "quote \" backslash \\ tab \t high \xff");
    // Set after Name, yet the default value, spelled @, comes first in its section.
    reg.SetText("B\\a", nullptr, "default");
    reg.CreateKey("B\\a\\Control");
    reg.SetNumber("A", "n", 7);
    // Keys are ordered without regard to case: a stands before Z, though Z has the lower character
    // code. A parent without values, such as b, still gets a section, and a number is written with
    // eight hexadecimal digits, so 7 becomes 00000007.
    const std::string expected =
        "ZEFA REGISTRY 1\n"
        "\n[A]\n\"n\"=dword:00000007\n"
        "\n[b]\n"
        "\n[b\\a]\n@=\"default\"\n\"Name\"=\"quote \\\" backslash \\\\ tab \\x09 high \\xFF\"\n"
        "\n[b\\a\\Control]\n"
        "\n[b\\Z]\n\"z\"=\"2\"\n";
    EXPECT_EQ(reg.Format(), expected);

    CRegistry again;
    ASSERT_TRUE(again.Parse(expected));
    EXPECT_EQ(again.Format(), expected);
    EXPECT_EQ(again.GetText("B\\A", "name"), "quote \" backslash \\ tab \t high \xff");
    EXPECT_TRUE(again.KeyExists("B\\A\\CONTROL")) << "an empty key survives the file";
}

TEST(Registry, MalformedFilesAreRejected) {
    struct Bad {
        const char* text;
        const char* error;
    };
    const Bad reasons[] = {
        {"", "not a registry file (empty)"},
        {"NOT A REGISTRY\n", "line 1: not a registry file (no \"ZEFA REGISTRY 1\" line)"},
        {"ZEFA REGISTRY 1\n\n[A]\n\"x\"=dword:12\n", "line 4: a dword without 8 hexadecimal digits"},
        {"ZEFA REGISTRY 1\n[A\\\\B]\n", "line 2: a key path with an empty name"},
    };
    for (const Bad& b : reasons) {
        CRegistry reg;
        std::string why;
        EXPECT_FALSE(reg.Parse(b.text, &why)) << b.text;
        EXPECT_EQ(why, b.error) << b.text;
    }
    // Each entry breaks one rule of the format. The duplicate is written as x and X, so the check
    // has to compare value names without regard to case, as lookups do.
    const char* bad[] = {
        "",
        "NOT A REGISTRY\n",
        "ZEFA REGISTRY 1",                                   // no line end
        "ZEFA REGISTRY 1\n@=\"x\"\n",                        // value outside a key
        "ZEFA REGISTRY 1\n[A\n",                             // open section
        "ZEFA REGISTRY 1\n[A\\\\B]\n",                       // empty key name
        "ZEFA REGISTRY 1\n[A]\n\"x\"=\"1\n",                 // open quote
        "ZEFA REGISTRY 1\n[A]\n\"x\"=\"1\" \n",              // trailing text
        "ZEFA REGISTRY 1\n[A]\n\"x\"=dword:12\n",            // short number
        "ZEFA REGISTRY 1\n[A]\n\"x\"=\"\\q\"\n",             // unknown escape
        "ZEFA REGISTRY 1\n[A]\n\"x\"=\"1\"\n\"X\"=\"2\"\n",  // the same value twice
        "ZEFA REGISTRY 1\n[A]\n\"\"=\"1\"\n",                // empty name spelled as a text
    };
    for (const char* text : bad) {
        CRegistry reg;
        // The registry is filled first so that the check after Parse shows that a failed parse
        // also drops the earlier contents and keeps no half-read state.
        reg.SetText("Keep", nullptr, "x");
        EXPECT_FALSE(reg.Parse(text)) << text;
        EXPECT_TRUE(reg.Empty()) << text;
    }
}

TEST(Registry, FailuresSayWhy) {
    std::string why;
    CRegistry reg;
    EXPECT_FALSE(reg.Parse("ZEFA REGISTRY 1\n[A]\n\"x\"=dword:12\n", &why));
    EXPECT_EQ(why, "line 3: a dword without 8 hexadecimal digits");
    // The same string is passed again: a new reason replaces the old one and is not appended to
    // it.
    EXPECT_FALSE(reg.Parse("NOT A REGISTRY\n", &why));
    EXPECT_EQ(why, "line 1: not a registry file (no \"ZEFA REGISTRY 1\" line)");

    TempDir dir;
    std::string path = dir.path + "/registry";
    WriteFile(path, "ZEFA REGISTRY 1\n[A]\nnonsense\n");
    // Load puts the path in front of the reason Parse gives, so a user sees which file holds the
    // bad line.
    EXPECT_FALSE(reg.Load(path.c_str(), &why));
    EXPECT_EQ(why, path + ": line 3: a malformed value name");
    EXPECT_FALSE(reg.Load(dir.path.c_str(), &why)) << "a folder is no file";
    EXPECT_EQ(why, dir.path + " is not a regular file");

    std::string missing = dir.path + "/missing/registry";
    // Save writes to a neighbour with the suffix .new first, so a folder that does not exist is
    // reported under that name and not under the final one.
    EXPECT_FALSE(reg.Save(missing.c_str(), &why));
    EXPECT_EQ(why, "cannot create " + missing + ".new: No such file or directory");
}

TEST(Registry, KeysNestAtMostTheDepthLimit) {
    // Builds a path of the given number of names, each K: depth 3 gives K\K\K. The loop starts at
    // 1 because the first name is already there.
    auto path = [](size_t depth) {
        std::string p = "K";
        for (size_t i = 1; i < depth; ++i) p += "\\K";
        return p;
    };
    CRegistry reg;
    // The limit is inclusive: kMaxDepth names are accepted and one more is refused, both when
    // creating a key and when setting a value.
    EXPECT_TRUE(reg.CreateKey(path(CRegistry::kMaxDepth)));
    EXPECT_TRUE(reg.KeyExists(path(CRegistry::kMaxDepth)));
    EXPECT_FALSE(reg.CreateKey(path(CRegistry::kMaxDepth + 1)));
    EXPECT_FALSE(reg.SetText(path(CRegistry::kMaxDepth + 1), "v", "x"));
    // The deepest tree that can be built must also survive a round trip, so Parse and CreateKey
    // have to agree on the limit. If Parse were stricter by one, a saved registry could not be
    // loaded again.
    std::string limit = reg.Format();
    CRegistry again;
    std::string why;
    EXPECT_TRUE(again.Parse(limit, &why)) << why;
    EXPECT_EQ(again.Format(), limit);

    // A file a hostile or broken tool wrote, 200,000 levels deep: refused
    // with its reason, without walking (or freeing) a tree of that depth.
    CRegistry deep;
    EXPECT_FALSE(deep.Parse("ZEFA REGISTRY 1\n\n[" + path(200000) + "]\n@=\"x\"\n", &why));
    // The expected text spells the limit out, so a change to kMaxDepth has to be matched here.
    EXPECT_EQ(why, "line 3: a key nested deeper than 64 levels");
    EXPECT_TRUE(deep.Empty());
}

TEST(Registry, DeleteTreeRemovesSubtreeAndParentsLeftEmpty) {
    CRegistry reg;
    reg.SetText("CLSID\\{Other}", nullptr, "other");
    reg.SetText("CLSID\\{Mine}\\InprocServer32", nullptr, "/m.so");
    reg.CreateKey("CLSID\\{Mine}\\Control");
    reg.SetText("TypeLib\\{L}\\1.0\\0\\linux", nullptr, "/m.so");

    // Deletion finds its key without regard to case and takes InprocServer32 and Control along
    // with it. CLSID remains because {Other} is still below it.
    EXPECT_TRUE(reg.DeleteTree("clsid\\{mine}"));
    EXPECT_FALSE(reg.KeyExists("CLSID\\{Mine}"));
    EXPECT_TRUE(reg.KeyExists("CLSID\\{Other}")) << "a sibling stays";
    EXPECT_FALSE(reg.DeleteTree("CLSID\\{Mine}")) << "nothing left to delete";

    // Removing 1.0 leaves {L} without values or subkeys, so {L} goes, and then TypeLib for the
    // same reason.
    EXPECT_TRUE(reg.DeleteTree("TypeLib\\{L}\\1.0"));
    EXPECT_FALSE(reg.KeyExists("TypeLib")) << "keys left empty are removed up to the top";
    EXPECT_EQ(reg.Format(), "ZEFA REGISTRY 1\n\n[CLSID]\n\n[CLSID\\{Other}]\n@=\"other\"\n");
}

TEST(Registry, DeleteTreeKeepsParentsThatHoldValues) {
    CRegistry reg;
    reg.SetText("A", "v", "1");
    reg.SetText("A\\B\\C", nullptr, "x");
    // The climb towards the top stops at the first parent that still holds something: B is empty
    // once C is gone and is removed, but A has the value v and stays.
    EXPECT_TRUE(reg.DeleteTree("A\\B\\C"));
    EXPECT_FALSE(reg.KeyExists("A\\B"));
    EXPECT_TRUE(reg.KeyExists("A"));
}

TEST(Registry, LoadAndSaveFiles) {
    TempDir dir;
    std::string path = dir.path + "/registry";
    CRegistry reg;
    // This lets a first registration start without a file. Only a file that exists but cannot be
    // used is an error.
    EXPECT_TRUE(reg.Load(path.c_str())) << "a missing file is an empty registry";
    EXPECT_TRUE(reg.Empty());

    reg.SetText("X\\Y", "name", "value");
    ASSERT_TRUE(reg.Save(path.c_str()));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // Readable by everyone and writable by the owner alone, which is a mode that
    // RegistryFileTrusted accepts in the trust test below.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(ReadFile(path), reg.Format());
    EXPECT_NE(access((path + ".new").c_str(), F_OK), 0) << "no temporary file is left";

    CRegistry back;
    ASSERT_TRUE(back.Load(path.c_str()));
    EXPECT_EQ(back.GetText("x\\y", "NAME"), "value");

    WriteFile(path, "garbage\n");
    // back still holds X\Y from the load before, so the next check proves that a failed load
    // leaves nothing of the old contents.
    EXPECT_FALSE(back.Load(path.c_str()));
    EXPECT_TRUE(back.Empty());

    // The reason argument is optional; a failure without it is reported by the result alone.
    EXPECT_FALSE(reg.Save((dir.path + "/missing/registry").c_str()));
}

TEST(RegistryLocation, BesideTheProgramUnlessTheProgramNamesOne) {
    std::string dir = ProgramDirectory();
    ASSERT_FALSE(dir.empty());
    // ZEFA_BIN_DIR is a macro supplied by the build and must name the folder this test program is
    // run from; running a copy from elsewhere makes this check fail.
    EXPECT_EQ(dir, ZEFA_BIN_DIR) << "the folder of this test program";
    // The path is compared as text, so the .. part has to stay in it unresolved.
    EXPECT_EQ(RegistryPath(), dir + "/../etc/zefa/registry");
    // RegistryPath reads the variable on each call, so the new name takes effect at once and the
    // old location returns once the variable is null.
    zefa_registry_file = "/tmp/other-registry";
    EXPECT_EQ(RegistryPath(), "/tmp/other-registry");
    zefa_registry_file = nullptr;
    EXPECT_EQ(RegistryPath(), dir + "/../etc/zefa/registry");
}

// Each step spoils one property, checks the refusal and restores the property before the next, so
// that a refusal has a single cause. Keep that order when adding cases.
TEST(RegistryLocation, OnlyAFileNobodyElseCanChangeIsTrusted) {
    TempDir dir;
    // mkdtemp creates the folder with mode 0700; 0755 is the ordinary mode that the accepted case
    // starts from.
    chmod(dir.path.c_str(), 0755);
    std::string path = dir.path + "/registry";
    std::string why;
    // Nothing exists at the path yet. Load takes that as an empty registry, but the trust check
    // refuses it.
    EXPECT_FALSE(RegistryFileTrusted(path.c_str(), &why));

    WriteFile(path, "ZEFA REGISTRY 1\n", 0644);
    EXPECT_TRUE(RegistryFileTrusted(path.c_str(), &why)) << why;

    // 0664 adds write permission for the group, and 0646 below adds it for others; either one is
    // enough for a refusal.
    chmod(path.c_str(), 0664);
    EXPECT_FALSE(RegistryFileTrusted(path.c_str(), &why));
    EXPECT_NE(why.find("writable"), std::string::npos) << why;
    chmod(path.c_str(), 0646);
    EXPECT_FALSE(RegistryFileTrusted(path.c_str()));

    // The file gets its good mode back first, so only the folder can cause the next refusal.
    chmod(path.c_str(), 0644);
    chmod(dir.path.c_str(), 0777);
    EXPECT_FALSE(RegistryFileTrusted(path.c_str(), &why))
        << "a folder others can write lets them replace the file";
    chmod(dir.path.c_str(), 0755);

    // Changing the owner to another user normally needs root, so this part is skipped in an
    // ordinary run.
    if (geteuid() == 0) {
        // Owned by some other user (not root, not us).
        ASSERT_EQ(chown(path.c_str(), 12345, 12345), 0);
        EXPECT_FALSE(RegistryFileTrusted(path.c_str(), &why));
        EXPECT_NE(why.find("another user"), std::string::npos) << why;
    }
    // The subfolder is ours and has a good mode, as has its parent, so only its not being a
    // regular file can cause the refusal.
    mkdir((dir.path + "/sub").c_str(), 0755);
    EXPECT_FALSE(RegistryFileTrusted((dir.path + "/sub").c_str())) << "a folder is no registry";
}

// The entries form a chain: the program identifier's CLSID subkey holds the class id, and the
// InprocServer32 key of that class holds the module as its default value and the threading model
// as a named one.
TEST(ClassEntries, LookupsByProgIdClassAndTypeLibrary) {
    CRegistry reg;
    reg.SetText("Zefa.ZefaCtrl.1", nullptr, "Zefa Control");
    reg.SetText("Zefa.ZefaCtrl.1\\CLSID", nullptr, kClsid);
    reg.SetText(ClassKey(kClsid) + "\\InprocServer32", nullptr, "/opt/zefa/Zefa.so");
    reg.SetText(ClassKey(kClsid) + "\\InprocServer32", "ThreadingModel", "Apartment");
    reg.SetText(TypeLibVersionKey("{L}", 1, 0) + "\\0\\linux", nullptr, "/opt/zefa/Zefa.so");

    auto c = FindClassByProgId(reg, "zefa.zefactrl.1");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->clsid, kClsid);
    EXPECT_EQ(c->module, "/opt/zefa/Zefa.so");
    EXPECT_EQ(c->threadingModel, "Apartment");

    EXPECT_FALSE(FindClassByProgId(reg, "Zefa.Other.1"));
    EXPECT_FALSE(FindClassByProgId(reg, nullptr));
    // The key Zefa.ZefaCtrl.1\CLSID does exist, so a plain lookup could reach it; an identifier
    // with a separator has to be refused before it is used as a path.
    EXPECT_FALSE(FindClassByProgId(reg, "Zefa.ZefaCtrl.1\\CLSID")) << "no path as an identifier";
    EXPECT_TRUE(FindClassById(reg, kClsid));
    EXPECT_FALSE(FindClassById(reg, "{00000000-0000-0000-0000-000000000000}"));

    EXPECT_EQ(TypeLibVersionKey("{L}", 1, 0), "TypeLib\\{L}\\1.0");
    // Version numbers are written in lower-case hexadecimal: 10 and 11 become a and b. Code that
    // registers a library and code that looks it up must both build the key here, or they miss
    // each other from version 10 on.
    EXPECT_EQ(TypeLibVersionKey("{L}", 10, 11), "TypeLib\\{L}\\a.b");
    EXPECT_EQ(FindTypeLibModule(reg, "{l}", 1, 0), "/opt/zefa/Zefa.so");
    EXPECT_FALSE(FindTypeLibModule(reg, "{L}", 2, 0));

    // A class whose module entry is missing is not found.
    reg.DeleteTree(ClassKey(kClsid) + "\\InprocServer32");
    // The program identifier still leads to the class id, but with no module to load the whole
    // lookup fails rather than returning a half-filled entry.
    EXPECT_FALSE(FindClassByProgId(reg, "Zefa.ZefaCtrl.1"));
}
