// Pictures drawn the way a host draws them: each picture of the list becomes
// a script for zefa-host, run as a CGI program is run (an executable file
// whose first line names the host, an environment of CGI variables only).
// The response must be the image header and the very image a canvas writes,
// and Pillow, ImageMagick and netpbm must each decode every pixel drawn.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "xbm_pictures.h"
#include "xbm_readers.h"

namespace {

using xbm_pictures::Picture;

const char kHeader[] = "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: image/x-xbitmap\n\n";

struct Response {
    int status = -1;
    std::string out;      // standard output: what the control wrote
    std::string results;  // the result lines, then anything on standard error
};

// Writes body as an executable script for the host in folder and runs it
// with nothing in the environment but what a web server sets for a GET.
// Run so, the host keeps value results off standard error: the #! line
// names a results file for them.
Response RunAsCgi(const std::string& folder, const std::string& name, const std::string& body) {
    const std::string path = folder + "/" + name + ".cgi";
    const std::string results = path + ".results";
    std::ofstream(path, std::ios::binary) << "#!" ZEFA_BIN_DIR "/zefa-host --results=" << results << "\n"
                                          << body;
    chmod(path.c_str(), 0755);
    const xbm_readers::Finished run = xbm_readers::RunCommand(
        "cd " + folder + " && env -i GATEWAY_INTERFACE=CGI/1.1 REQUEST_METHOD=GET QUERY_STRING= ./" + name +
            ".cgi </dev/null",
        path + ".err");
    return {run.status, run.out, xbm_readers::Slurp(results) + run.err};
}

class XbmThroughHost : public testing::TestWithParam<int> {};

TEST_P(XbmThroughHost, ReadersDecodeExactlyThePixelsDrawn) {
    const Picture picture = xbm_pictures::Pictures()[static_cast<size_t>(GetParam())];
    xbm_readers::Folder folder;
    ASSERT_FALSE(folder.path().empty());
    const Response response = RunAsCgi(folder.path(), picture.name, xbm_pictures::Script(picture));
    ASSERT_EQ(response.status, 0) << response.results;
    EXPECT_EQ(response.results, xbm_pictures::Results(picture));
    ASSERT_EQ(response.out.substr(0, sizeof kHeader - 1), kHeader);
    const std::string image = response.out.substr(sizeof kHeader - 1);
    EXPECT_EQ(image, xbm_pictures::ImageText(picture));

    const std::string path = folder.path() + "/" + picture.name + ".xbm";
    std::ofstream(path, std::ios::binary) << image;
    const std::vector<std::string> expected = xbm_pictures::ExpectedRows(picture);
    for (const xbm_readers::Reader& reader : xbm_readers::kReaders) {
        SCOPED_TRACE(reader.name);
        const xbm_readers::Decoded decoded = xbm_readers::Decode(reader, path);
        ASSERT_EQ(decoded.error, "");
        EXPECT_EQ(decoded.width, picture.declaredWidth);
        EXPECT_EQ(decoded.height, picture.declaredHeight);
        ASSERT_EQ(decoded.rows.size(), expected.size());
        for (size_t y = 0; y < expected.size(); ++y) EXPECT_EQ(decoded.rows[y], expected[y]) << "row " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, XbmThroughHost,
                         testing::Range(0, static_cast<int>(xbm_pictures::Pictures().size())),
                         [](const testing::TestParamInfo<int>& info) {
                             return xbm_pictures::Pictures()[static_cast<size_t>(info.param)].name;
                         });

// A canvas that is never sized is written as an image of no pixels.  Of the
// readers only netpbm takes an image of width 0; Pillow and ImageMagick
// refuse any such file, so they are not asked.
TEST(XbmThroughHostEmpty, NeverSizedCanvasIsAnImageOfNoPixels) {
    xbm_readers::Folder folder;
    ASSERT_FALSE(folder.path().empty());
    const Response response = RunAsCgi(
        folder.path(), "unsized", "SetPen 0, 0\nInitXBM\nSetPen 0, 0\nDrawTo 0, 0\nMovePen 0, 0\nOutXBM\n");
    ASSERT_EQ(response.status, 0) << response.results;
    EXPECT_EQ(
        response.results,
        "SetPen = False\nInitXBM = True\nSetPen = False\nDrawTo = False\nMovePen = True\nOutXBM = True\n");
    EXPECT_EQ(response.out, std::string(kHeader) +
                                "#define xbitmap_width 0\n#define xbitmap_height 0\n"
                                "static char xbitmap_bits[] = {\n};\n");
    const std::string path = folder.path() + "/unsized.xbm";
    std::ofstream(path, std::ios::binary) << response.out.substr(sizeof kHeader - 1);
    const xbm_readers::Reader& netpbm = xbm_readers::kReaders[2];
    ASSERT_STREQ(netpbm.name, "netpbm");
    const xbm_readers::Decoded decoded = xbm_readers::Decode(netpbm, path);
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.width, 0);
    EXPECT_EQ(decoded.height, 0);
    EXPECT_TRUE(decoded.rows.empty());
}

// Before InitXBM there is no canvas: the members answer false and the
// response stays empty.
TEST(XbmThroughHostEmpty, WithoutInitXbmNothingIsWritten) {
    xbm_readers::Folder folder;
    ASSERT_FALSE(folder.path().empty());
    const Response response = RunAsCgi(folder.path(), "none", "SetCanvasSize 8, 8\nSetPen 1, 1\nOutXBM\n");
    ASSERT_EQ(response.status, 0) << response.results;
    EXPECT_EQ(response.results, "SetCanvasSize = False\nSetPen = False\nOutXBM = False\n");
    EXPECT_EQ(response.out, "");
}

}  // namespace
