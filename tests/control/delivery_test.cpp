// When the control's output leaves the process: everything a member call
// writes has reached the descriptor (standard output or the output file) by
// the time the call returns, also for members that end with no line end,
// so a host or server reading the descriptor between calls, and other
// writers to it, see the bytes in call order.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/framework/IGatheredOutput.h"
#include "tests/support/ZefaTestHost.h"

namespace {

struct Step {
    const char* member;
    std::vector<const char*> texts;
    const char* bytes;  // what the call writes
};

// Tags without a line end (no flush point of their own) between ones with one.
const std::vector<Step> kSteps = {
    {"StartCentered", {}, "<CENTER>"}, {"DoBold", {"b"}, "<B>b</B>"},        {"EndCentered", {}, "</CENTER>"},
    {"HTMLOut", {"line"}, "line\n"},   {"DoTag", {"H2", "x"}, "<H2>x</H2>"}, {"DoBreak", {}, "<BR>"},
};

void Perform(ZefaControl& control, const Step& step) {
    std::vector<VARIANT> args;
    for (const char* text : step.texts) args.push_back(Text(text));
    if (std::string(step.member) == "HTMLOut")
        control.Set(step.member, args[0]);
    else
        control.Do(step.member, std::move(args));
}

TEST(Delivery, EachCallsOutputHasReachedStandardOutputWhenItReturns) {
    // Standard output as a host finds it before Init (fully buffered) and as
    // Init leaves it (unbuffered).
    for (int mode : {_IOFBF, _IONBF}) {
        SCOPED_TRACE(mode == _IOFBF ? "buffered" : "unbuffered");
        std::fflush(stdout);
        std::setvbuf(stdout, nullptr, mode, BUFSIZ);
        StdoutCapture out;
        ZefaControl control;
        std::string expected;
        for (const Step& step : kSteps) {
            SCOPED_TRACE(step.member);
            Perform(control, step);
            expected += step.bytes;
            EXPECT_EQ(out.Peek(), expected);
            // Another writer to the descriptor between calls.
            ASSERT_EQ(write(1, "|", 1), 1);
            expected += "|";
        }
        // The host's own stdio output and the control's keep their order.
        std::fputs("[host]", stdout);
        control.Do("HRule");
        expected += "[host]<HR>";
        EXPECT_EQ(out.Peek(), expected);
        EXPECT_EQ(out.Take(), expected);
    }
}

TEST(Delivery, EachCallsOutputHasReachedTheOutputFileWhenItReturns) {
    std::string path = TestDirectory("Delivery") + "/page.html";
    ZefaControl control;
    control.Set("OutputFile", Text(path));
    control.Do("Init");
    std::string expected;
    for (const Step& step : kSteps) {
        SCOPED_TRACE(step.member);
        Perform(control, step);
        expected += step.bytes;
        EXPECT_EQ(ReadFile(path), expected);
    }
}

TEST(Delivery, LongCopiesArriveWholeAndInOrder) {
    // Larger than any gathering the control may do, and of no round size.
    std::string dir = TestDirectory("DeliveryLong");
    std::string data;
    for (int i = 0; i < 100003; ++i) data += static_cast<char>(i * 13 + i / 256);
    WriteFile(dir + "/big.bin", data);
    const std::string header =
        "HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: application/octet-stream\nContent-Length: "
        "100003\n\n";
    const std::string page = "<B>before</B>" + header + data + data + "<I>after</I>";
    auto write = [&](ZefaControl& control) {
        control.Do("DoBold", {Text("before")});
        control.Do("FileOutAs", {Text(dir + "/big.bin"), Text("application"), Text("octet-stream")});
        control.Do("FileOut", {Text(dir + "/big.bin")});
        control.Do("DoItalic", {Text("after")});
    };
    {
        StdoutCapture out;
        ZefaControl control;
        write(control);
        EXPECT_TRUE(out.Peek() == page) << "standard output differs";
    }
    ZefaControl control;
    control.Set("OutputFile", Text(dir + "/page.bin"));
    control.Do("Init");
    write(control);
    EXPECT_TRUE(ReadFile(dir + "/page.bin") == page) << "the output file differs";
}

// A host that writes nothing to standard output itself holds the output
// across calls: nothing leaves until it delivers, except that a page larger
// than the bound streams on; the bytes keep their order either way.
TEST(Delivery, HeldOutputLeavesWhenDeliveredOrWhenItPassesTheBound) {
    StdoutCapture out;
    ZefaControl control;
    IGatheredOutput* held = nullptr;
    ASSERT_EQ(control.dispatch->QueryInterface(IID_IGatheredOutput, reinterpret_cast<void**>(&held)), S_OK);
    ASSERT_EQ(held->HoldOutput(true), S_OK);
    std::string expected;
    for (const Step& step : kSteps) {
        Perform(control, step);
        expected += step.bytes;
    }
    EXPECT_EQ(out.Peek(), "");
    EXPECT_EQ(held->DeliverOutput(), S_OK);
    EXPECT_EQ(out.Peek(), expected);

    // Past the bound, a held page streams: most of it has left before the
    // host delivers, and what is left arrives with the delivery.
    const std::string line(1000, 'x');
    for (int i = 0; i < 200; ++i) {
        control.Set("HTMLOut", Text(line));
        expected += line + "\n";
    }
    EXPECT_GE(out.Peek().size(), expected.size() - 64 * 1024);
    EXPECT_LT(out.Peek().size(), expected.size());
    EXPECT_EQ(held->DeliverOutput(), S_OK);
    EXPECT_TRUE(out.Peek() == expected);

    // A piece larger than the bound passes on whole, after what was held
    // before it (the buffer grows only up to the bound).
    control.Do("HRule");
    const std::string big(100 * 1024, 'y');
    control.Set("HTMLOut", Text(big));
    expected += "<HR>" + big + "\n";
    EXPECT_EQ(held->DeliverOutput(), S_OK);
    EXPECT_TRUE(out.Peek() == expected);

    // Held no more: every call's output has left when it returns.
    ASSERT_EQ(held->HoldOutput(false), S_OK);
    control.Do("HRule");
    expected += "<HR>";
    EXPECT_TRUE(out.Take() == expected);
    held->Release();
}

}  // namespace
