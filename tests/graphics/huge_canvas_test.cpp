// A canvas far larger than memory: a host may ask for 2147483647 x 32767
// pixels.  In a child process whose address space is limited, no row's
// storage can be had; nothing may crash, rows without storage read 0 and
// ignore writes, and writing out writes what there is.
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

#include "graphics/ACanvas.h"
#include "tests/support/limited_child.h"

// Under AddressSanitizer, an allocation that fails must return null as it
// does without it, rather than end the process with a report.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

using limited_child::InLimitedChild;

constexpr int32_t kWidest = INT32_MAX / 8 * 8;  // the widest row the store can hold

// A stream that keeps only a count of what it is given and its first bytes.
class Tally : public std::streambuf {
public:
    std::string head;
    long long bytes = 0;

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) Take(static_cast<char>(c), 1);
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i) Take(s[i], 1);
        return n;
    }

private:
    void Take(char c, int) {
        if (head.size() < (1u << 20)) head += c;
        ++bytes;
    }
};

#define CHECK LIMITED_CHILD_CHECK

const char kHeader[] = "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: image/x-xbitmap\n\n";

TEST(HugeCanvas, SizingBeyondMemoryLeavesRowsWithoutStorage) {
    // 200 MB: less than one row of the huge canvas (268 MB).
    const std::string findings = InLimitedChild(200u << 20, [] {
        std::string findings;
        Tally tally;
        std::ostream stream(&tally);
        {
            ACanvas canvas;
            CHECK(canvas.SetSize(INT32_MAX, 32767) == 1);
            CHECK(canvas.width == INT32_MAX);
            CHECK(canvas.height == 32767);
            CHECK(canvas.bitmap.height == 32767);
            CHECK(canvas.bitmap.width == kWidest);
            bool storage = false;
            for (int32_t y = 0; y < canvas.bitmap.height; ++y)
                storage |= canvas.bitmap.Row(y)->data != nullptr;
            CHECK(!storage);

            // Drawing is accepted inside the canvas and stores nothing.
            CHECK(canvas.SetPixel(5, 7, 1) == 1);
            CHECK(canvas.penX == 5 && canvas.penY == 7);
            CHECK(canvas.bitmap.Row(7)->Get(5) == 0);
            CHECK(canvas.LineTo(5, 32766, 1) == 1);
            CHECK(canvas.penY == 32766);
            CHECK(canvas.SetPixel(INT32_MAX - 1, 0, 1) == 1);  // past the widest row: ignored
            CHECK(canvas.SetPixel(INT32_MAX, 0, 1) == 0);

            ACGI engine;
            engine.out = &stream;
            CHECK(canvas.WriteXbmResponse(&engine) == 1);
            std::string rows;
            for (int y = 0; y < 32766; ++y) rows += ",\n";
            CHECK(tally.head == std::string(kHeader) + "#define xbitmap_width " + std::to_string(kWidest) +
                                    "\n#define xbitmap_height 32767\nstatic char xbitmap_bits[] = {\n" +
                                    rows + "\n};\n");

            // The same canvas is usable again at a size that fits.
            tally.head.clear();
            CHECK(canvas.SetSize(12, 2) == 1);
            CHECK(canvas.bitmap.height == 2);
            CHECK(canvas.SetPixel(0, 0, 1) == 1);
            CHECK(canvas.LineTo(11, 0, 1) == 1);
            CHECK(canvas.SetPixel(4, 1, 1) == 1);
            canvas.WriteXbmResponse(&engine);
            CHECK(tally.head == std::string(kHeader) +
                                    "#define xbitmap_width 16\n#define xbitmap_height 2\n"
                                    "static char xbitmap_bits[] = {\n0xff, 0x0f,\n0x10, 0x00\n};\n");
        }
        return findings;
    });
    EXPECT_EQ(findings, "");
}

TEST(HugeCanvas, RowsThatCouldNotGrowKeepWhatTheyHad) {
    // Rows sized before keep their small blocks when the large ones cannot be
    // had; rows added then have none.  Writing out writes what there is.
    const std::string findings = InLimitedChild(200u << 20, [] {
        std::string findings;
        Tally tally;
        std::ostream stream(&tally);
        {
            ACanvas canvas;
            canvas.SetSize(16, 2);
            canvas.SetPixel(3, 1, 1);
            CHECK(canvas.SetSize(INT32_MAX - 100, 4) == 1);
            CHECK(canvas.bitmap.height == 4);
            CHECK(canvas.bitmap.Row(0)->capacity == 2);
            CHECK(canvas.bitmap.Row(2)->data == nullptr);
            CHECK(canvas.bitmap.Row(1)->Get(3) == 0);  // cleared by the sizing
            CHECK(canvas.SetPixel(9, 1, 1) == 1);
            CHECK(canvas.SetPixel(9, 3, 1) == 1);
            CHECK(canvas.SetPixel(100, 0, 1) == 1);  // inside the canvas, past the small block
            CHECK(canvas.bitmap.Row(1)->Get(9) == 1);
            ACGI engine;
            engine.out = &stream;
            canvas.WriteXbmResponse(&engine);
            CHECK(canvas.bitmap.width == 2147483552);  // rounded up to whole bytes
            CHECK(tally.head == std::string(kHeader) +
                                    "#define xbitmap_width 2147483552"
                                    "\n#define xbitmap_height 4\nstatic char xbitmap_bits[] = {\n"
                                    "0x00, 0x00,\n0x00, 0x02,\n,\n\n};\n");
        }
        return findings;
    });
    EXPECT_EQ(findings, "");
}

}  // namespace
