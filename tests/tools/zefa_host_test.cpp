// zefa-host as users run it: a separate process with a script on its standard
// input or in a file, results and refusals on the results stream, stored
// state from and to form files, and a script that is itself a CGI program,
// started with a real CGI environment and the request body on its input.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/forms/FormFile.h"
#include "tests/control/ZefaTestHost.h"

namespace {

// Starts zefa-host as a child process and checks what leaves it: markup on standard output, one
// line per value or refusal on the results stream, and the exit status. Most tests go through Run,
// which feeds the script on standard input with an empty environment; those that need a script
// file or CGI variables call RunProcess themselves. In these tests status 0 means the script ran
// through, 1 that lines were refused or did not parse, and 2 that the host never got to run the
// script.
const std::string kHost = std::string(ZEFA_BIN_DIR) + "/zefa-host";
// What mimeHTML is expected to write: bare line feeds, with an empty line to end the header.
const std::string kHeader = "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: text/html\n\n";

class ZefaHost : public ::testing::Test {
protected:
    // Runs the host on a script given on standard input, with no environment.
    ProcessResult Run(const std::string& script, std::vector<std::string> options = {}) {
        // No script path is added, so the host reads its standard input unless the options name a
        // file.
        std::vector<std::string> argv{kHost};
        argv.insert(argv.end(), options.begin(), options.end());
        return RunProcess(argv, {}, script);
    }
    // Named after the running test, so the files of two tests do not mix. The framework has set
    // the current test by the time the fixture is constructed.
    std::string dir = TestDirectory(std::string("zefa-host/") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(ZefaHost, ListMembersPrintsTheInterfaceInIdentifierOrder) {
    ProcessResult r = Run("", {"--list-members"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // The expected list is a file in the source tree; a change to the control's interface has to
    // be made there as well.
    EXPECT_EQ(r.out, ReadFile(std::string(ZEFA_SOURCE_DIR) + "/tests/tools/list-members.expected"));
}

TEST_F(ZefaHost, ResultsAndRefusalsGoToTheResultsStreamAndTheScriptGoesOn) {
    std::string results = dir + "/results.txt";
    ProcessResult r = Run(
        "' results: one line per value, the member spelled as in the script\n"
        "WebBoldTextColor\n"
        "webboldtextcolor = \"a\\\"b\\\\c\"\n"
        "WEBBOLDTEXTCOLOR\n"
        "WebBodyLeftMargin = -2147483648\n"
        "WebBodyLeftMargin\n"
        "UseWebStyleProperties\n"
        "StartOL\n"
        "HRule\n"                          // no result: no line
        "RemoteUser\n"                     // not set: "(null)"
        "   # refusals, each with its error name; the script goes on\n"
        "NoSuchMember\n"
        "DoBold\n"
        "DoBold \"a\", \"b\"\n"
        "StartParagraph \"two\"\n"
        "StartParagraph 40000\n"
        "SetCanvasSize 8, 40000\n"
        "DoTag ATag:=\"b\", Colour:=\"x\"\n"
        "Init = 1\n"
        "WebBodyLeftMargin = \"wide\"\n"
        "this line (does not parse\n"
        "DoTag htmlText:=\"t\", atag:=\"i\"\n"
        "DoParagraph Align:=\"2\", htmlText:=Null\n"
        "EndHtml\n",
        {"--results", results});
    // The script runs to its end, as the closing EndHtml shows, and the earlier refusals still
    // turn the status into 1.
    EXPECT_EQ(r.status, 1);
    // Refused calls leave no markup behind. DoTag has its named arguments in reverse order and
    // still gives <i>t</i>, and the Null text of DoParagraph comes out as "(null)".
    EXPECT_EQ(r.out, "<OL>" "<HR>" "<i>t</i>" "<P  ALIGN = CENTER >(null)\n</P>" "</HTML>\n");
    // Assignments that succeed print nothing; reads do, and so do calls with a result, such as
    // StartOL. A text that is no number gives TYPEMISMATCH, while 40000 is a number but too large
    // for the parameter and gives OVERFLOW.
    EXPECT_EQ(ReadFile(results),
              "WebBoldTextColor = \"0x000000\"\n"
              "WEBBOLDTEXTCOLOR = \"a\\\"b\\\\c\"\n"
              "WebBodyLeftMargin = -2147483648\n"
              "UseWebStyleProperties = False\n"
              "StartOL = True\n"
              "RemoteUser = \"(null)\"\n"
              "NoSuchMember ! DISP_E_UNKNOWNNAME\n"
              "DoBold ! DISP_E_BADPARAMCOUNT\n"
              "DoBold ! DISP_E_BADPARAMCOUNT\n"
              "StartParagraph ! DISP_E_TYPEMISMATCH\n"
              "StartParagraph ! DISP_E_OVERFLOW\n"
              "SetCanvasSize ! DISP_E_OVERFLOW\n"
              "DoTag ! DISP_E_PARAMNOTFOUND\n"
              "Init ! DISP_E_MEMBERNOTFOUND\n"
              "WebBodyLeftMargin ! DISP_E_TYPEMISMATCH\n");
    // Standard error carries only the message about the line that did not parse.
    EXPECT_NE(r.err.find("line 21"), std::string::npos) << r.err;
    // With --results given, the refusals must be in that file only.
    EXPECT_EQ(r.err.find("DISP_E"), std::string::npos) << r.err;
}

TEST_F(ZefaHost, ResultsDefaultToStandardErrorAndTextsKeepEveryByte) {
    std::string script = dir + "/bytes.zs";
    // The backslashes are doubled for C++, so the script itself holds \t and \x00 and the host
    // does the unescaping.
    WriteFile(script, "Init\nGetValByName \"k\"\nQueryString\nHTMLOut = \"tab\\there\\x00cut\"\n");
    ProcessResult r = RunProcess({kHost, script},
                                 {"REQUEST_METHOD=GET", std::string("QUERY_STRING=k=%0A%FF%22q%5C")});
    EXPECT_EQ(r.status, 0) << r.err;
    // GetValByName decodes %0A%FF%22q%5C into a line feed, the byte FF, a quote, q and a
    // backslash, and the results stream escapes these again. QueryString shows the variable as it
    // was received, without decoding.
    EXPECT_EQ(r.err, "GetValByName = \"\\n\\xFF\\\"q\\\\\"\n"
                     "QueryString = \"k=%0A%FF%22q%5C\"\n");
    // A text argument reaches the control as a narrow text: it ends at a NUL.
    EXPECT_EQ(r.out, "tab\there\n");
}

TEST_F(ZefaHost, ModifiedReportsAndClearsTheFlag) {
    // Each .modified prints the flag and then clears it, so a line tells only what happened since
    // the one before. That is why the first two lines give True and then False with nothing
    // between them.
    ProcessResult r = Run(
        ".modified\n"                 // the reset marks the control modified
        ".modified\n"
        "WebBoldTextColor\n"          // reading marks nothing
        ".modified\n"
        "ServerPort = \"81\"\n"       // the CGI-variable properties ignore writes entirely
        ".modified\n"
        "WebBoldTextColor = \"0x12345678\"\n"  // refused, and still marked
        ".modified\n"
        "HTMLOut = \"x\"\n"
        ".modified\n");
    // The property drops the bad color by itself and raises no error, so there is neither a
    // refusal line nor a status of 1.
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              ".modified = True\n.modified = False\n"
              "WebBoldTextColor = \"0x000000\"\n.modified = False\n"
              ".modified = False\n.modified = True\n.modified = True\n");
}

TEST_F(ZefaHost, SaveWritesAFormFileThatFormLoadsBack) {
    // The space in the name checks that .save takes the rest of its line as the path, without
    // quotes.
    std::string form = dir + "/saved form.frm";
    // Removes what an earlier run may have left, so that the text read below can only come from
    // this .save.
    unlink(form.c_str());
    ProcessResult saved = Run(
        "WebStandardTextColor = \"3300ff\"\n"
        "WebBackgroundImage = \"say \\\"cheese\\\".gif\"\n"
        "WebBodyLeftMargin = -7\n"
        "UseWebStyleProperties = True\n"
        ".modified\n"
        ".save " + form + "\n"
        ".modified\n");  // saving runs the exchange, which marks the control modified
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_EQ(saved.err, ".modified = True\n.modified = True\n");

    std::string text = ReadFile(form);
    // No form was loaded, so the host has to make up the surrounding form and the names Form1 and
    // Zefa1.
    EXPECT_EQ(text.rfind("Begin Form Form1\n   Caption = \"Form1\"\n   Begin ZefaLib.Zefa Zefa1\n", 0), 0u) << text;
    // A quote inside a text is doubled in a form file, while the script escapes it with a
    // backslash. The last two properties were never set and are written with their defaults.
    for (const char* line : {"\n      WebStandardTextColor = \"3300ff\"\n",
                             "\n      WebBackgroundImage = \"say \"\"cheese\"\".gif\"\n",
                             "\n      WebBodyLeftMargin = -7\n", "\n      UseWebStyleProperties = True\n",
                             "\n      WebStandardLinkColor = \"0xcc0000\"\n", "\n      OutputFile = \"\"\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // The tail is 12 characters long; comparing it shows that both blocks are closed and nothing
    // follows.
    EXPECT_EQ(text.substr(text.size() - 12), "\n   End\nEnd\n");

    // A second process has only the form file to go by, so these values must have survived the
    // trip through the file.
    ProcessResult loaded = Run(
        "WebStandardTextColor\nWebBackgroundImage\nWebBodyLeftMargin\nUseWebStyleProperties\n"
        "WebBodyRightMargin\nStartBody\n",
        {"--form", form});
    EXPECT_EQ(loaded.status, 0) << loaded.err;
    EXPECT_EQ(loaded.err,
              "WebStandardTextColor = \"3300ff\"\n"
              "WebBackgroundImage = \"say \\\"cheese\\\".gif\"\n"
              "WebBodyLeftMargin = -7\n"
              "UseWebStyleProperties = True\n"
              "WebBodyRightMargin = -1\n");
    // The loaded color went through its put handler: the markup has its HTML form.
    EXPECT_EQ(loaded.out.rfind("<BODY  TEXT=\"FF0033\" BACKGROUND=\"say \"cheese\".gif\"", 0), 0u) << loaded.out;
}

TEST_F(ZefaHost, FormLoadsTheFirstControlOfTheClassAndSaveKeepsTheRest) {
    std::string form = dir + "/Form1.frm";
    // The foreign control has a property of the same name, and a second Zefa follows, so a host
    // that looks for the property alone or takes the last control would show 99 or 6 instead of 5.
    WriteFile(form,
              "Begin Form Main\n"
              "   Caption = \"Validation\"\n"
              "   Begin Other.Thing Thing1\n"
              "      WebBodyLeftMargin = 99\n"
              "   End\n"
              "   Begin ZefaLib.Zefa Zefa1\n"
              "      WebBodyLeftMargin = 5\n"
              "      WebBoldTextColor = \"0x12345678\"\n"  // refused by its put handler
              "   End\n"
              "   Begin ZefaLib.Zefa Zefa2\n"
              "      WebBodyLeftMargin = 6\n"
              "   End\n"
              "End\n");
    std::string copy = dir + "/copy.frm";
    ProcessResult r = Run(
        "WebBodyLeftMargin\nWebBoldTextColor\nUseWebStyleProperties\n"
        "WebBodyLeftMargin = 8\n.save " + copy + "\n",
        {"--form", form});
    // A stored value that its put handler refuses does not count as a failure of the load or the
    // script.
    EXPECT_EQ(r.status, 0) << r.err;
    // A load is no reset: a refused value leaves the field as the control was
    // made, at the exchange's default.
    EXPECT_EQ(r.err, "WebBodyLeftMargin = 5\nWebBoldTextColor = \"0x000000\"\nUseWebStyleProperties = False\n");
    EXPECT_EQ(ReadFile(form).find("= 8"), std::string::npos);  // the form itself is not written

    FormFile saved;
    ASSERT_TRUE(saved.ReadFile(copy.c_str()));
    ASSERT_NE(saved.Form(), nullptr);
    EXPECT_EQ(saved.Form()->Name(), "Main");
    StoredValue v;
    ASSERT_TRUE(saved.Form()->FindProperty("Caption", &v));
    EXPECT_STREQ(v.text, "Validation");
    std::vector<FormBlock*> children = saved.Form()->Children();
    // The children are reached by index below, so a wrong count has to stop the test here.
    ASSERT_EQ(children.size(), 3u);
    // Children come in file order: Thing1, Zefa1, Zefa2. Only Zefa1 may have changed, from 5 to 8.
    ASSERT_TRUE(children[0]->FindProperty("WebBodyLeftMargin", &v));
    EXPECT_EQ(v.integer, 99);
    ASSERT_TRUE(children[1]->FindProperty("WebBodyLeftMargin", &v));
    EXPECT_EQ(v.integer, 8);
    ASSERT_TRUE(children[1]->FindProperty("WebBackgroundColor", &v));  // every exchanged value is written
    EXPECT_STREQ(v.text, "0xffffff");
    ASSERT_TRUE(children[2]->FindProperty("WebBodyLeftMargin", &v));
    EXPECT_EQ(v.integer, 6);
    // Zefa2 never took part in the exchange, so it must not have gained any defaults.
    EXPECT_FALSE(children[2]->FindProperty("WebBackgroundColor", &v));
}

TEST_F(ZefaHost, FormWithoutTheControlResetsAndAnUnreadableFormStops) {
    std::string form = dir + "/empty.frm";
    WriteFile(form, "Begin Form Form1\n   Caption = \"Form1\"\nEnd\n");
    // A readable form that lacks the control is only worth a message: the script still runs, on a
    // control that was reset, and the margin shows its default of -1.
    ProcessResult r = Run("WebBodyLeftMargin\n", {"--form", form});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("holds no ZefaLib.Zefa"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("WebBodyLeftMargin = -1\n"), std::string::npos) << r.err;

    WriteFile(form, "Begin Form Form1\n");  // a Begin without its End
    r = Run("HRule\n", {"--form", form});
    EXPECT_EQ(r.status, 2);
    // HRule would have written <HR>, so the empty output proves that the script was not started.
    EXPECT_EQ(r.out, "");
    r = Run("HRule\n", {"--form", dir + "/missing.frm"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
}

TEST_F(ZefaHost, ScriptAsACgiProgramReadsTheRequestAndWritesThePage) {
    std::string script = dir + "/page.zs";
    WriteFile(script,
              "#!" + kHost + "\n"
              "' A page for a POST: the body stays on standard input for Init.\n"
              "Init\n"
              "RequestMethod\n"
              "GetValByName \"name\"\n"
              "GetValByName \"id\"\n"
              "GetNextValByName \"id\"\n"
              "NextValExists \"id\"\n"
              "GetValByName \"q\"\n"
              "mimeHTML\n"
              "StartHTML\n"
              "DoTitle \"Hello\"\n"
              "StartBody\n"
              "DoTag \"h2\", \"Validation Results:\"\n"
              "HTMLOut = \"done\"\n"
              "EndBody\n"
              "EndHtml\n");
    // Without the execute permission the script could not be started as a program.
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    // This body is 20 bytes long, and CONTENT_LENGTH says so. More bytes are sent after it, and
    // the host must not read them as part of the last value.
    std::string body = "name=John+Smith&id=8";
    // Started as a web server starts a CGI program: the script is the program.
    ProcessResult r = RunProcess({script},
                                 {"GATEWAY_INTERFACE=CGI/1.1", "REQUEST_METHOD=POST",
                                  "CONTENT_LENGTH=" + std::to_string(body.size()),
                                  "CONTENT_TYPE=application/x-www-form-urlencoded", "QUERY_STRING=q=%3Cx%3E",
                                  "HTTP_COOKIE=id=7", "SERVER_PORT=80"},
                                 body + "&ignored=beyond the length");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kHeader +
                         "<HTML>\n<TITLE>Hello</TITLE>\n<BODY  >\n<h2>Validation Results:</h2>done\n"
                         "</BODY>\n</HTML>\n");
    // Values of one name are found in the order cookie, body, query string. For id that gives 7,
    // then 8, and no third one; the + in the name is decoded to a space.
    EXPECT_EQ(r.err,
              "RequestMethod = \"POST\"\n"
              "GetValByName = \"John Smith\"\n"
              "GetValByName = \"7\"\n"          // the cookie comes first
              "GetNextValByName = \"8\"\n"      // then the body
              "NextValExists = False\n"
              "GetValByName = \"<x>\"\n");      // then the query string
}

TEST_F(ZefaHost, ArgumentsAfterTheScriptAreNeverOptions) {
    // A web server passes the words of a query without "=" after the script.
    std::string script = dir + "/search.zs";
    std::string stolen = dir + "/stolen.txt";
    unlink(stolen.c_str());
    WriteFile(script, "ServerName\nHRule\n");
    // Taken as options, these words would send the results to a file chosen by the request and
    // print the member list.
    ProcessResult r = RunProcess({kHost, script, "--results", stolen, "--list-members"}, {"SERVER_NAME=here"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "<HR>");
    EXPECT_EQ(r.err, "ServerName = \"here\"\n");
    // The results went to standard error as usual, and the named file was never created.
    EXPECT_NE(access(stolen.c_str(), F_OK), 0);
}

TEST_F(ZefaHost, ScriptFromAFileOrDashAndBadOptions) {
    std::string script = dir + "/one.zs";
    WriteFile(script, "DoBreak");  // a last line without its line end runs too
    EXPECT_EQ(RunProcess({kHost, script}, {}).out, "<BR>");
    // A lone dash stands for standard input.
    ProcessResult dash = Run("DoBreak\n", {"-"});
    EXPECT_EQ(dash.out, "<BR>");
    EXPECT_EQ(dash.status, 0);

    EXPECT_EQ(Run("", {dir + "/missing.zs"}).status, 2);
    // The last two options lack the value they need. The first element spells out its type because
    // the list's type is deduced from it; the other two follow.
    for (std::vector<std::string> bad : {std::vector<std::string>{"--bogus"}, {"--form"}, {"--results"}}) {
        ProcessResult r = Run("DoBreak\n", bad);
        EXPECT_EQ(r.status, 2) << bad[0];
        // The script on standard input must not have run, or <BR> would be here.
        EXPECT_EQ(r.out, "") << bad[0];
        EXPECT_NE(r.err.find("usage"), std::string::npos) << bad[0];
    }
}

TEST_F(ZefaHost, FindsTheModuleThroughTheRegistryOfItsInstallation) {
    // An installed tree whose module lies where only a registration can tell.
    namespace fs = std::filesystem;
    // A registry left by an earlier run would let the host find the module too soon, and copy_file
    // fails on files that already exist.
    fs::remove_all(dir + "/tree");
    for (const char* sub : {"/tree/bin", "/tree/etc/zefa", "/tree/modules"}) fs::create_directories(dir + sub);
    std::string host = dir + "/tree/bin/zefa-host", module = dir + "/tree/modules/Zefa.so";
    fs::copy_file(kHost, host);
    fs::copy_file(std::string(ZEFA_BIN_DIR) + "/Zefa.so", module);

    // The module is neither beside the host nor registered yet, so even listing the members fails.
    ProcessResult lost = RunProcess({host, "--list-members"}, {});
    EXPECT_EQ(lost.status, 2);
    EXPECT_EQ(lost.out, "");
    EXPECT_NE(lost.err.find("cannot find Zefa.so"), std::string::npos) << lost.err;

    // This zefa-regsvr runs from the build folder, so --registry has to name the tree's file, the
    // one the copied host looks up from its own place.
    ProcessResult registered = RunProcess(
        {std::string(ZEFA_BIN_DIR) + "/zefa-regsvr", "--registry", dir + "/tree/etc/zefa/registry", module}, {});
    ASSERT_EQ(registered.status, 0) << registered.err;
    ProcessResult found = RunProcess({host, "--list-members"}, {});
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, ReadFile(std::string(ZEFA_SOURCE_DIR) + "/tests/tools/list-members.expected"));
}

}  // namespace
