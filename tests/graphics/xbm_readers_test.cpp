// The images we write, read back by the decoders people use: Pillow,
// ImageMagick and netpbm.  Each picture of the list is drawn on a canvas,
// written as an X bitmap file, decoded by each reader in a subprocess, and
// every decoded pixel compared with what the drawing calls set.
//
// The readers are Debian's (python3-pil, imagemagick, netpbm from
// scripts/install-deps.sh); a reader that is missing fails the test.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/ACanvas.h"
#include "xbm_pictures.h"

namespace {

using xbm_pictures::Picture;

struct Decoded {
    std::string error;  // empty when the reader gave an image
    int width = 0;
    int height = 0;
    std::vector<std::string> rows;  // '1' for a foreground pixel, '0' otherwise
};

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command line whose every word we made ourselves (fixed
// programs, paths in our own temporary folder).
Finished RunCommand(const std::string& command, const std::string& errPath) {
    Finished run;
    FILE* pipe = popen((command + " 2>" + errPath).c_str(), "r");
    if (pipe == nullptr) {
        run.err = "popen failed";
        return run;
    }
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof block, pipe)) > 0) run.out.append(block, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = Slurp(errPath);
    return run;
}

// A portable bitmap, plain (P1) or raw (P4); 1 is black, the foreground.
Decoded ParsePbm(const std::string& pbm) {
    Decoded d;
    size_t at = 0;
    const auto skipSpace = [&] {
        while (at < pbm.size()) {
            if (pbm[at] == '#') {
                while (at < pbm.size() && pbm[at] != '\n') ++at;
            } else if (std::isspace(static_cast<unsigned char>(pbm[at]))) {
                ++at;
            } else {
                break;
            }
        }
    };
    const auto number = [&] {
        skipSpace();
        int value = 0;
        while (at < pbm.size() && std::isdigit(static_cast<unsigned char>(pbm[at]))) value = value * 10 + (pbm[at++] - '0');
        return value;
    };
    if (pbm.size() < 2 || pbm[0] != 'P' || (pbm[1] != '1' && pbm[1] != '4')) {
        d.error = "not a PBM image";
        return d;
    }
    const bool raw = pbm[1] == '4';
    at = 2;
    d.width = number();
    d.height = number();
    if (raw) {
        ++at;  // the single white-space character before the raster
        const size_t stride = (static_cast<size_t>(d.width) + 7) / 8;
        if (pbm.size() < at + stride * d.height) {
            d.error = "short raster";
            return d;
        }
        for (int y = 0; y < d.height; ++y) {
            std::string row;
            for (int x = 0; x < d.width; ++x) {
                const auto byte = static_cast<unsigned char>(pbm[at + y * stride + x / 8]);
                row += (byte >> (7 - x % 8)) & 1 ? '1' : '0';
            }
            d.rows.push_back(row);
        }
    } else {
        for (int y = 0; y < d.height; ++y) {
            std::string row;
            for (int x = 0; x < d.width; ++x) {
                skipSpace();
                if (at >= pbm.size()) {
                    d.error = "short raster";
                    return d;
                }
                row += pbm[at++];
            }
            d.rows.push_back(row);
        }
    }
    return d;
}

struct Reader {
    const char* name;
    // The command that decodes the file and writes a PBM image, or (for
    // Pillow) our own dump of the pixels, to standard output.
    std::string (*command)(const std::string& path);
    bool pbm;
};

// Pillow keeps the bit values of an X bitmap: a set bit, the foreground,
// reads as 255 in its one-bit image.
const char kPillowDump[] =
    "import sys\n"
    "from PIL import Image\n"
    "im = Image.open(sys.argv[1])\n"
    "im.load()\n"
    "assert im.format == 'XBM', im.format\n"
    "print(im.size[0], im.size[1])\n"
    "for y in range(im.size[1]):\n"
    "    print(''.join('1' if im.getpixel((x, y)) else '0' for x in range(im.size[0])))\n";

const Reader kReaders[] = {
    {"Pillow", [](const std::string& path) { return "/usr/bin/python3 " + path + ".py " + path; }, false},
    {"ImageMagick",
     [](const std::string& path) { return "/usr/bin/convert XBM:" + path + " -compress none PBM:-"; }, true},
    {"netpbm", [](const std::string& path) { return "/usr/bin/xbmtopbm " + path; }, true},
};

Decoded ParsePillow(const std::string& text) {
    Decoded d;
    std::istringstream in(text);
    if (!(in >> d.width >> d.height)) {
        d.error = "no size in Pillow's dump";
        return d;
    }
    std::string row;
    while (in >> row) d.rows.push_back(row);
    return d;
}

class Folder {
public:
    Folder() {
        char name[] = "/tmp/zefa-xbm-XXXXXX";
        path_ = mkdtemp(name) != nullptr ? name : "";
    }
    ~Folder() {
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::string ImageText(const Picture& picture) {
    ACanvas canvas;
    std::ostringstream text;
    canvas.out = &text;
    xbm_pictures::Draw(canvas, picture);
    canvas.WriteXBM(&canvas.bitmap);
    return text.str();
}

class XbmReaders : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(XbmReaders, DecodeExactlyThePixelsDrawn) {
    const Reader& reader = kReaders[std::get<0>(GetParam())];
    const Picture picture = xbm_pictures::Pictures()[static_cast<size_t>(std::get<1>(GetParam()))];
    Folder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder.path() + "/" + picture.name + ".xbm";
    std::ofstream(path, std::ios::binary) << ImageText(picture);
    std::ofstream(path + ".py") << kPillowDump;

    const Finished run = RunCommand(reader.command(path), folder.path() + "/stderr");
    ASSERT_EQ(run.status, 0) << reader.name << " could not read the image (is it installed? see "
                             << "scripts/install-deps.sh):\n" << run.err;
    const Decoded image = reader.pbm ? ParsePbm(run.out) : ParsePillow(run.out);
    ASSERT_EQ(image.error, "") << run.out;
    ASSERT_EQ(image.width, picture.declaredWidth);
    ASSERT_EQ(image.height, picture.declaredHeight);
    ASSERT_EQ(image.rows.size(), static_cast<size_t>(picture.declaredHeight));
    for (int y = 0; y < image.height; ++y) {
        std::string expected;
        for (int x = 0; x < image.width; ++x) expected += picture.set.count({x, y}) != 0 ? '1' : '0';
        EXPECT_EQ(image.rows[static_cast<size_t>(y)], expected) << "row " << y;
    }
}

std::string CaseName(const testing::TestParamInfo<std::tuple<int, int>>& info) {
    return std::string(kReaders[std::get<0>(info.param)].name) + "_" +
           xbm_pictures::Pictures()[static_cast<size_t>(std::get<1>(info.param))].name;
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, XbmReaders,
    testing::Combine(testing::Range(0, static_cast<int>(std::size(kReaders))),
                     testing::Range(0, static_cast<int>(xbm_pictures::Pictures().size()))),
    CaseName);

// The pictures' own expectations hold on the canvas's pixel store, columns
// past the canvas included, and the response is the image behind its header.
TEST(XbmPictures, CanvasHoldsExactlyThePixelsOfEachPicture) {
    for (const Picture& picture : xbm_pictures::Pictures()) {
        ACanvas canvas;
        xbm_pictures::Draw(canvas, picture);
        ASSERT_EQ(canvas.bitmap.width, picture.declaredWidth) << picture.name;
        ASSERT_EQ(canvas.bitmap.height, picture.declaredHeight) << picture.name;
        xbm_pictures::Points set;
        for (int32_t y = 0; y < canvas.bitmap.height; ++y) {
            for (int32_t x = 0; x < canvas.bitmap.width; ++x) {
                if (canvas.bitmap.Row(y)->Get(x)) set.insert({x, y});
            }
        }
        EXPECT_EQ(set, picture.set) << picture.name;

        ACGI engine;
        std::ostringstream response;
        engine.out = &response;
        canvas.WriteXbmResponse(&engine);
        EXPECT_EQ(response.str(),
                  "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: image/x-xbitmap\n\n" + ImageText(picture))
            << picture.name;
    }
}

TEST(XbmPictures, ScriptsCallTheDrawingMembers) {
    const Picture diagonal = xbm_pictures::Pictures()[6];
    ASSERT_EQ(diagonal.name, "diagonal");
    EXPECT_EQ(xbm_pictures::Script(diagonal), "InitXBM\nSetCanvasSize 8, 8\nSetPen 0, 0\nDrawTo 7, 7\nOutXBM\n");
}

}  // namespace
