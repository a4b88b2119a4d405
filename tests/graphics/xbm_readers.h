// Decoding X bitmap files with the readers people use (Pillow, ImageMagick,
// netpbm), each run as a subprocess, into rows of '1' (foreground) and '0'.
// Shared by the tests that compare decoded images with the pixels drawn,
// whether the image was written by a canvas directly or by a host script.
//
// The readers are Debian's (python3-pil, imagemagick, netpbm, all in
// scripts/install-deps.sh); a reader that is missing makes Decode fail.
#pragma once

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

namespace xbm_readers {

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

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs a shell command line whose every word we made ourselves (fixed
// programs, paths in our own temporary folder).
inline Finished RunCommand(const std::string& command, const std::string& errPath) {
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
inline Decoded ParsePbm(const std::string& pbm) {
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
        while (at < pbm.size() && std::isdigit(static_cast<unsigned char>(pbm[at])))
            value = value * 10 + (pbm[at++] - '0');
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
inline const char kPillowDump[] =
    "import sys\n"
    "from PIL import Image\n"
    "im = Image.open(sys.argv[1])\n"
    "im.load()\n"
    "assert im.format == 'XBM', im.format\n"
    "print(im.size[0], im.size[1])\n"
    "for y in range(im.size[1]):\n"
    "    print(''.join('1' if im.getpixel((x, y)) else '0' for x in range(im.size[0])))\n";

inline const Reader kReaders[] = {
    {"Pillow", [](const std::string& path) { return "/usr/bin/python3 " + path + ".py " + path; }, false},
    {"ImageMagick",
     [](const std::string& path) { return "/usr/bin/convert XBM:" + path + " -compress none PBM:-"; }, true},
    {"netpbm", [](const std::string& path) { return "/usr/bin/xbmtopbm " + path; }, true},
};

inline Decoded ParsePillow(const std::string& text) {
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

// A temporary folder of our own, removed with its contents.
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

// Decodes the X bitmap file at path (in a folder of our own, which also
// takes the reader's helper files) with the reader.
inline Decoded Decode(const Reader& reader, const std::string& path) {
    std::ofstream(path + ".py") << kPillowDump;
    const Finished run = RunCommand(reader.command(path), path + ".stderr");
    Decoded image;
    if (run.status != 0) {
        image.error = std::string(reader.name) + " could not read the image (exit status " +
                      std::to_string(run.status) + "; is it installed? see scripts/install-deps.sh):\n" +
                      run.err;
        return image;
    }
    image = reader.pbm ? ParsePbm(run.out) : ParsePillow(run.out);
    if (!image.error.empty()) image.error += ":\n" + run.out;
    return image;
}

}  // namespace xbm_readers
