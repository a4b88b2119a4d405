// zefa-regsvr on the real module, and hosts finding the module through what
// it wrote.  Each test lays out an installed tree of its own:
//
//   ROOT/inst/bin/{Kovo,zefa-regsvr}   the programs, without the module
//   ROOT/inst/etc/zefa/registry        their registry (the default location)
//   ROOT/mod/Zefa.so                   the module, registered from here
//
// so that Kovo can only reach the module through the registry, unless a test
// puts a copy beside it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/ZefaIds.h"
#include "platform/automation/IClassFactory.h"
#include "platform/automation/ModuleEntryPoints.h"
#include "platform/registry/CRegistry.h"
#include "tests/support/ZefaTestHost.h"

namespace fs = std::filesystem;

namespace {

// Runs the copied zefa-regsvr and Kovo as child processes and checks their exit status, output and
// the bytes of the registry file. SetUp lays out the tree, RunRegsvr changes the registry in it,
// and Kovo shows whether a host can follow the result, so the steps of a test meet only in the
// files. Expected registries are built with CRegistry: SeedRegistry gives the starting text,
// AddZefaEntries adds the module's entries, and Format yields the text to compare.
const std::string kBin = ZEFA_BIN_DIR;

// The parent folders are created here because SetUp makes no etc/zefa. The chmod fixes the mode at
// 0644 whatever the umask, which matters since a registry writable by others is refused.
void WriteAll(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
    chmod(path.c_str(), 0644);
}

using Outcome = ProcessResult;

// Runs argv in directory cwd with exactly the environment env.
Outcome RunIn(const std::string& cwd, const std::vector<std::string>& argv,
              const std::vector<std::string>& env) {
    return RunProcess(argv, env, std::string(), cwd);
}

// Whether the module hands out a class object for clsid.
bool ModuleHasClass(const CLSID& clsid) {
    // RTLD_NOW resolves the symbols at load time, so a module with an unresolved function fails
    // here with a dlerror text and not at a later call.
    void* handle = dlopen((kBin + "/Zefa.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        ADD_FAILURE() << dlerror();
        return false;
    }
    auto get = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, kDllGetClassObjectName));
    IClassFactory* factory = nullptr;
    // The order matters: the entry point is called only if dlsym found it, and a success code
    // counts only together with a non-null factory.
    bool has = get && SUCCEEDED(get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))) && factory;
    if (factory) factory->Release();
    // The module stays loaded: a class object may have been handed out.
    return has;
}

// The framework makes a new fixture for each test, so every test starts with a fresh tree and no
// registry file.
class Regsvr : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // array.
        char tmpl[] = "/tmp/zefa-regsvr-XXXXXX";
        root = mkdtemp(tmpl);
        // mkdtemp creates the folder with mode 0700; this opens it for reading and searching while
        // only the owner may write.
        chmod(root.c_str(), 0755);
        bin = root + "/inst/bin";
        registry = root + "/inst/etc/zefa/registry";
        module = root + "/mod/Zefa.so";
        // copy_file makes no folders, so both targets must exist before the copies. The registry's
        // folder is left out, which means zefa-regsvr has to create it when no test has seeded
        // one.
        fs::create_directories(bin);
        fs::create_directories(root + "/mod");
        for (const char* program : {"Kovo", "zefa-regsvr"})
            fs::copy_file(kBin + "/" + program, bin + "/" + program);
        fs::copy_file(kBin + "/Zefa.so", module);
    }
    void TearDown() override { fs::remove_all(root); }

    // Takes the arguments by value because the program path is inserted in front. The environment
    // is empty, so no variable can point the tool to another registry.
    Outcome RunRegsvr(std::vector<std::string> args) {
        args.insert(args.begin(), bin + "/zefa-regsvr");
        return RunIn("/", args, {});
    }
    // Kovo as a web server starts it: no arguments, no HOME, in /, with the
    // CGI variables of a GET request only.
    Outcome Kovo(const std::string& program = std::string()) {
        return RunIn("/", {program.empty() ? bin + "/Kovo" : program},
                     {"REQUEST_METHOD=GET", "QUERY_STRING=LNAME=Groucho", "GATEWAY_INTERFACE=CGI/1.1"});
    }
    // Checks just the status line and the closing tag: a page cut short fails, while its content
    // may change freely.
    static bool AnsweredThePage(const Outcome& r) {
        return r.status == 0 && r.out.starts_with("HTTP/1.0 200 OK\n") && r.out.ends_with("</HTML>\n");
    }

    // A registry holding another module's class, which neither registering
    // nor unregistering Zefa may touch.
    std::string SeedRegistry() {
        // The entries are collected in memory and reach the disk only through WriteAll. The
        // returned text is exactly what the file holds, for byte comparisons later.
        CRegistry reg;
        reg.SetText("CLSID\\{11111111-2222-3333-4444-555555555555}", nullptr, "Other Control");
        reg.SetText("CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32", nullptr,
                    "/opt/other.so");
        reg.SetText("Other.Ctrl.1\\CLSID", nullptr, "{11111111-2222-3333-4444-555555555555}");
        std::string text = reg.Format();
        WriteAll(registry, text);
        return text;
    }

    std::string root, bin, registry, module;
};

// What registering the module adds to a registry, entry for entry.
void AddZefaEntries(CRegistry& reg, const std::string& module, const std::string& folder) {
    // The path and folder must be spelled as they were given to zefa-regsvr, since the result is
    // compared as text.
    const std::string lib = "TypeLib\\" + GuidToText(LIBID_ZefaLib) + "\\1.0";
    reg.SetText(lib, nullptr, "Zefa OLE Control module");
    reg.SetText(lib + "\\FLAGS", nullptr, "0");
    reg.SetText(lib + "\\0\\linux", nullptr, module.c_str());
    reg.SetText(lib + "\\HELPDIR", nullptr, folder.c_str());

    const std::string ctl = "CLSID\\" + GuidToText(CLSID_Zefa);
    reg.SetText(ctl, nullptr, "Zefa Control");
    reg.SetText(ctl + "\\InprocServer32", nullptr, module.c_str());
    reg.SetText(ctl + "\\InprocServer32", "ThreadingModel", "Apartment");
    reg.SetText(ctl + "\\ProgID", nullptr, "Zefa.ZefaCtrl.1");
    // This key carries no value, so it is created by itself; its presence is the whole entry.
    reg.CreateKey(ctl + "\\Control");
    reg.SetText(ctl + "\\ToolboxBitmap32", nullptr, (module + ", 1").c_str());
    reg.SetText(ctl + "\\MiscStatus", nullptr, "0");
    // The number is stored as decimal text: 0x20591 becomes "132497".
    reg.SetText(ctl + "\\MiscStatus\\1", nullptr, std::to_string(0x20591).c_str());
    reg.SetText(ctl + "\\TypeLib", nullptr, GuidToText(LIBID_ZefaLib).c_str());
    reg.SetText(ctl + "\\Version", nullptr, "1.0");
    reg.SetText("Zefa.ZefaCtrl.1", nullptr, "Zefa Control");
    reg.SetText("Zefa.ZefaCtrl.1\\CLSID", nullptr, GuidToText(CLSID_Zefa).c_str());

    struct Page {
        const CLSID& clsid;
        const char* typeName;
    };
    // The property pages get a name, a server path and a threading model, but no ProgID, TypeLib
    // or Version.
    for (const Page& page : {Page{CLSID_ZefaPropPage, "Daz Adave Rudivuz"}, Page{CLSID_PropPage2, "Page2"},
                             Page{CLSID_PropPage3, "Page3"}}) {
        // Ties the expected entries to the module itself: a page that is listed here but that the
        // module cannot create fails the test, though the entries are still added.
        EXPECT_TRUE(ModuleHasClass(page.clsid)) << "the module creates the page " << page.typeName;
        const std::string key = "CLSID\\" + GuidToText(page.clsid);
        reg.SetText(key, nullptr, page.typeName);
        reg.SetText(key + "\\InprocServer32", nullptr, module.c_str());
        reg.SetText(key + "\\InprocServer32", "ThreadingModel", "Apartment");
    }
}

}  // namespace

TEST_F(Regsvr, RegisteringWritesExactlyTheModulesEntries) {
    const std::string seed = SeedRegistry();
    Outcome r = RunRegsvr({module});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "DllRegisterServer " + module + ": S_OK (0x00000000)\n");

    CRegistry expected;
    // Starting from the parsed seed makes the comparison cover both sides: the other module's
    // entries must survive, and nothing beyond the listed entries may appear.
    ASSERT_TRUE(expected.Parse(seed));
    AddZefaEntries(expected, module, root + "/mod");
    EXPECT_EQ(ReadFile(registry), expected.Format());
    struct stat st;
    ASSERT_EQ(stat(registry.c_str(), &st), 0);
    // The mask drops the file type bits. A group or world writable result would be refused by the
    // next host that reads it.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(Regsvr, UnregisteringRestoresTheFileByteForByte) {
    const std::string seed = SeedRegistry();
    ASSERT_EQ(RunRegsvr({module}).status, 0);
    // Guards the round trip: if registering had changed nothing, the comparison with the seed
    // further down would pass without proving anything.
    ASSERT_NE(ReadFile(registry), seed);
    Outcome r = RunRegsvr({"-u", module});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "DllUnregisterServer " + module + ": S_OK (0x00000000)\n");
    EXPECT_EQ(ReadFile(registry), seed);
    // Unregistering what is not there changes nothing and succeeds.
    EXPECT_EQ(RunRegsvr({"-u", module}).status, 0);
    EXPECT_EQ(ReadFile(registry), seed);
}

TEST_F(Regsvr, KovoFindsTheModuleThroughTheRegistryUntilItIsUnregistered) {
    Outcome before = Kovo();
    EXPECT_EQ(before.status, 1);
    // Without a module not even a header goes out, so the failure is visible only in the status
    // and on standard error.
    EXPECT_EQ(before.out, "");
    EXPECT_NE(before.err.find("no module for ZefaLib.Zefa"), std::string::npos) << before.err;

    ASSERT_EQ(RunRegsvr({module}).status, 0);
    Outcome registered = Kovo();
    EXPECT_TRUE(AnsweredThePage(registered)) << registered.status << "\n" << registered.err;

    ASSERT_EQ(RunRegsvr({"-u", module}).status, 0);
    EXPECT_EQ(Kovo().status, 1);
}

TEST_F(Regsvr, AnUnregisteredModuleIsFoundBesideTheProgramOrInTheInstalledLibraryFolder) {
    for (const std::string& place : {bin + "/Zefa.so", root + "/inst/lib/zefa/Zefa.so"}) {
        SCOPED_TRACE(place);
        fs::create_directories(fs::path(place).parent_path());
        fs::copy_file(module, place);
        Outcome r = Kovo();
        EXPECT_TRUE(AnsweredThePage(r)) << r.status << "\n" << r.err;
        // Removing the copy keeps the rounds apart; otherwise the one in bin would answer for the
        // library folder too.
        fs::remove(place);
    }
}

TEST_F(Regsvr, AHostFallsBackBesideItselfWhenTheRegistryCannotBeFollowed) {
    fs::copy_file(module, bin + "/Zefa.so");
    // A registry that others may change is not followed: what it names
    // could be anybody's code.
    ASSERT_EQ(RunRegsvr({module}).status, 0);
    fs::remove(bin + "/Zefa.so");
    chmod(registry.c_str(), 0666);
    // The module still lies at its registered path, so this failure can only come from the
    // registry not being followed.
    EXPECT_EQ(Kovo().status, 1);
    fs::copy_file(module, bin + "/Zefa.so");
    EXPECT_TRUE(AnsweredThePage(Kovo()));

    // A registered module that has gone away.
    chmod(registry.c_str(), 0644);
    // With mode 0644 the registry is followed again, but it now names a file that does not exist,
    // and the copy in bin has to answer.
    fs::remove(module);
    EXPECT_TRUE(AnsweredThePage(Kovo()));
    fs::remove(bin + "/Zefa.so");
    Outcome gone = Kovo();
    EXPECT_EQ(gone.status, 1);
    EXPECT_NE(gone.err.find("is missing"), std::string::npos) << gone.err;
}

TEST_F(Regsvr, TheFirstFailingStepStopsWithItsCode) {
    // The type library is the first step: a registry the module may not
    // rewrite fails it, and nothing at all is written.
    const std::string seed = SeedRegistry();
    chmod(registry.c_str(), 0666);
    for (const char* flag : {"", "-u"}) {
        SCOPED_TRACE(flag);
        std::vector<std::string> args;
        // The empty flag stands for registering and is not passed on, so the arguments are
        // {module} in the first round and {"-u", module} in the second.
        if (*flag) args.push_back(flag);
        args.push_back(module);
        Outcome r = RunRegsvr(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(": SELFREG_E_TYPELIB (0x80040200)"), std::string::npos) << r.out;
        EXPECT_EQ(ReadFile(registry), seed);
    }
}

TEST_F(Regsvr, SaysWhyItRefusesARegistry) {
    struct Case {
        const char* label;
        std::string text;
        mode_t mode;
        std::string why;
    };
    // SeedRegistry also writes the registry file while this array is being built; that does no
    // harm, as each round writes its own text first.
    const Case cases[] = {
        {"writable by others", SeedRegistry(), 0666, "the registry file is writable by group or others"},
        {"not a registry", "NOT A REGISTRY\n", 0644,
         "line 1: not a registry file (no \"ZEFA REGISTRY 1\" line)"},
        {"nested too deep",
         "ZEFA REGISTRY 1\n\n[" +
             [] {
                 std::string p = "K";
                 for (int i = 0; i < 200000; ++i) p += "\\K";
                 return p;
             }() +
             "]\n",
         0644, "line 3: a key nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        WriteAll(registry, c.text);
        // Must follow WriteAll, which sets the mode to 0644 itself.
        chmod(registry.c_str(), c.mode);
        Outcome r = RunRegsvr({module});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("zefa-regsvr: the registry ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("etc/zefa/registry is refused: " + c.why + "\n"), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(registry), c.text);
    }
}

TEST_F(Regsvr, RefusesWhatIsNoModule) {
    const std::string notModule = root + "/mod/not-a-module.so";
    WriteAll(notModule, "plain text\n");
    // One path exists but cannot be loaded, the other does not exist. Both end with status 2,
    // unlike the 1 of a registration that fails, and leave no registry behind.
    for (const std::string& path : {notModule, root + "/mod/missing.so"}) {
        SCOPED_TRACE(path);
        Outcome r = RunRegsvr({path});
        EXPECT_EQ(r.status, 2);
        EXPECT_FALSE(fs::exists(registry));
    }
    EXPECT_EQ(RunRegsvr({}).status, 2);
}
