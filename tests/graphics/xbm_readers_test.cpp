// The images we write, read back by the decoders people use: Pillow,
// ImageMagick and netpbm.  Each picture of the list is drawn on a canvas,
// written as an X bitmap file, decoded by each reader in a subprocess, and
// every decoded pixel compared with what the drawing calls set.  A reader
// that is not installed fails the test.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/ACanvas.h"
#include "xbm_pictures.h"
#include "xbm_readers.h"

namespace {

using xbm_pictures::ImageText;
using xbm_pictures::Picture;
using xbm_readers::kReaders;

class XbmReaders : public testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(XbmReaders, DecodeExactlyThePixelsDrawn) {
    const xbm_readers::Reader& reader = kReaders[std::get<0>(GetParam())];
    const Picture picture = xbm_pictures::Pictures()[static_cast<size_t>(std::get<1>(GetParam()))];
    xbm_readers::Folder folder;
    ASSERT_FALSE(folder.path().empty());
    const std::string path = folder.path() + "/" + picture.name + ".xbm";
    std::ofstream(path, std::ios::binary) << ImageText(picture);

    const xbm_readers::Decoded image = xbm_readers::Decode(reader, path);
    ASSERT_EQ(image.error, "");
    ASSERT_EQ(image.width, picture.declaredWidth);
    ASSERT_EQ(image.height, picture.declaredHeight);
    const std::vector<std::string> expected = xbm_pictures::ExpectedRows(picture);
    ASSERT_EQ(image.rows.size(), expected.size());
    for (size_t y = 0; y < expected.size(); ++y) EXPECT_EQ(image.rows[y], expected[y]) << "row " << y;
}

std::string CaseName(const testing::TestParamInfo<std::tuple<int, int>>& info) {
    return std::string(kReaders[std::get<0>(info.param)].name) + "_" +
           xbm_pictures::Pictures()[static_cast<size_t>(std::get<1>(info.param))].name;
}

INSTANTIATE_TEST_SUITE_P(Pictures, XbmReaders,
                         testing::Combine(testing::Range(0, static_cast<int>(std::size(kReaders))),
                                          testing::Range(0,
                                                         static_cast<int>(xbm_pictures::Pictures().size()))),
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
        EXPECT_EQ(response.str(), "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: image/x-xbitmap\n\n" +
                                      ImageText(picture))
            << picture.name;
    }
}

TEST(XbmPictures, ScriptsCallTheDrawingMembers) {
    const Picture diagonal = xbm_pictures::Pictures()[6];
    ASSERT_EQ(diagonal.name, "diagonal");
    EXPECT_EQ(xbm_pictures::Script(diagonal),
              "InitXBM\nSetCanvasSize 8, 8\nSetPen 0, 0\nDrawTo 7, 7\nOutXBM\n");
}

}  // namespace
