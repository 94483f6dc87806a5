/*
 * Feeds byte pieces to the splitter on its own, then runs a whole reader over a pseudo-terminal,
 * and last checks that beeps reach a recorder. The splitter carries text from one piece to the
 * next, so the cases check both the codes handed over and what is left pending. The reader test
 * sends bytes, waits until they reach the device end, and only then polls; codes come back through
 * the callback in the order they ended.
 */
#include "utl/BarCodeReader.h"
#include "utl/Beep.h"
#include "win/msgbox.h"

#include "Pty.h"

#include <gtest/gtest.h>

#include <unistd.h>

TEST(BarCodeSplitter, HandsOverEachCodeEndedByCrLfCrOrLf)
{
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        // Indexed by piece number, so a piece that ends no code still needs its empty list here.
        std::vector<std::vector<wxString>> codes; // after each piece
        std::string pending;
    };
    // For example "123", "45\r6", "7\r": the first piece ends nothing, the second completes 12345
    // and leaves 6, the third completes 67 and leaves nothing pending.
    const Case cases[] = {
        {"one code", {"8001234567890\r\n"}, {{"8001234567890"}}, ""},
        {"two polls", {"80012345", "67890\r\n"}, {{}, {"8001234567890"}}, ""},
        {"CR and LF apart: the code at the CR, the LF ends nothing", {"1234567\r", "\n"}, {{"1234567"}, {}}, ""},
        {"two codes and a start", {"12\r\n34\r\n56"}, {{"12", "34"}}, "56"},
        {"empty code", {"\r\n"}, {{""}}, ""},
        {"CR alone", {"8001234567890\r"}, {{"8001234567890"}}, ""},
        {"LF alone", {"8001234567890\n"}, {{"8001234567890"}}, ""},
        {"CR alone, two codes and a start", {"12\r34\r5"}, {{"12", "34"}}, "5"},
        {"LF alone, two codes and a start", {"12\n34\n5"}, {{"12", "34"}}, "5"},
        {"CR alone across polls", {"123", "45\r6", "7\r"}, {{}, {"12345"}, {"67"}}, ""},
        {"LF alone across polls", {"123", "45\n6", "7\n"}, {{}, {"12345"}, {"67"}}, ""},
        {"every end in one read", {"1\r2\n3\r\n4"}, {{"1", "2", "3"}}, "4"},
        {"a CR then a code: its first byte is kept", {"1\r", "2\n"}, {{"1"}, {"2"}}, ""},
        {"two CRs: an empty code between", {"1\r\r2\r"}, {{"1", "", "2"}}, ""},
        {"two LFs after a CR: the second ends an empty code", {"1\r\n\n"}, {{"1", ""}}, ""},
        {"Windows-1252", {"\x80\xE8\r\n"}, {{wxString(L"\u20AC\u00E8")}}, ""},
        {"Windows-1252, CR alone", {"\x80\xE8\r"}, {{wxString(L"\u20AC\u00E8")}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new splitter for each case, since pending text or a CR just seen would change how the
        // next case's first bytes are read.
        CBarCodeSplitter splitter;
        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(splitter.Feed(c.pieces[i].data(), c.pieces[i].size()), c.codes[i]) << "piece " << i;
        EXPECT_EQ(splitter.Pending(), c.pending);
    }

    // A device that never ends its code: only the newest bytes are kept.
    CBarCodeSplitter splitter;
    const std::string noise(1000, '7');
    EXPECT_TRUE(splitter.Feed(noise.data(), noise.size()).empty());
    EXPECT_EQ(splitter.Pending().size(), CBarCodeSplitter::kMaxPending);
    // An end still works after the overflow: the code is made of the kMaxPending bytes that were
    // kept.
    EXPECT_EQ(splitter.Feed("\r\n", 2), std::vector<wxString>{wxString(std::string(CBarCodeSplitter::kMaxPending, '7'))});
}

TEST(BarCodeSplitter, TheCodesOfOneReadTakenAlone)
{
    // No state is kept between these reads, so nothing can stay pending: "12\r\n34" gives 12 and
    // 34 here, where Feed would hold 34 back. An empty read gives no code at all, and spaces are
    // not trimmed.
    const struct {
        std::string read;
        std::vector<wxString> codes;
    } cases[] = {
        {"8001234567890\r\n", {"8001234567890"}},
        {"12\r\n34\r\n", {"12", "34"}},
        {"12\r\n34", {"12", "34"}}, // the text after the last end is a code of its own
        {"12\r34\r", {"12", "34"}},
        {"12\n34", {"12", "34"}},
        {"1234", {"1234"}},
        {"   \r\n", {"   "}},
        {"", {}},
        {"\xE8\r\n", {wxString(L"\u00E8")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CBarCodeSplitter::CodesOfRead(c.read.data(), c.read.size()), c.codes) << c.read;
}

TEST(BarCodeReader, KeepsAPartialCodeAcrossPolls)
{
    Pty pty;
    std::vector<wxString> codes;
    // The callback holds a reference to the vector, which is therefore declared before the reader
    // and outlives it.
    CBarCodeReader reader([&](const wxString& code) { codes.push_back(code); });
    // Stored flags: 0x800 is 9600 baud, 0x8 is 8 data bits, 0x400 is odd parity and 0x1 is one
    // stop bit.
    ASSERT_TRUE(reader.Open(pty.Name(), 0x800, 0x8, 0x400, 0x1));
    EXPECT_TRUE(reader.IsOpen());
    termios tio{};
    tcgetattr(pty.Slave(), &tio);
    EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B9600));
    // "Dispari": a pseudo-terminal keeps no parity enable bit, but keeps which parity was asked.
    EXPECT_TRUE(tio.c_cflag & PARODD);

    // Each poll reads what was sent before it, once that has reached the port.
    auto sendAndPoll = [&](const std::string& bytes) {
        pty.Send(bytes);
        // Waiting for just this send's size is right only if the queue was empty before, which the
        // check after the previous poll establishes.
        ASSERT_TRUE(pty.WaitArrived(static_cast<int>(bytes.size())));
        reader.Poll();
        EXPECT_EQ(pty.Waiting(), 0);
    };
    sendAndPoll("400638");
    EXPECT_TRUE(codes.empty());
    // The first six digits complete 400638133393 with those of the last poll; 4006 stays behind
    // until the next send makes it 4006381333931.
    sendAndPoll("133393\r\n4006");
    EXPECT_EQ(codes, std::vector<wxString>{"400638133393"});
    sendAndPoll("381333931\r\n");
    EXPECT_EQ(codes, (std::vector<wxString>{"400638133393", "4006381333931"}));

    reader.Close();
    EXPECT_FALSE(reader.IsOpen());
    reader.Poll(); // nothing to read from: no code, no fault
    EXPECT_EQ(codes.size(), 2u);
    // This device exists but is not a terminal, so the open is refused.
    EXPECT_FALSE(reader.Open("/dev/null", 0x800, 0x8, 0x100, 0x1));
}

TEST(Beep, GoesToTheRecorderWhileOneIsSet)
{
    std::vector<long> beeps;
    SetBeepRecorder([&](long type) { beeps.push_back(type); });
    MessageBeep(MB_ICONINFORMATION);
    MessageBeep(MB_ICONWARNING);
    // The recorder refers to the local vector, so it is removed before that vector goes away.
    SetBeepRecorder(nullptr);
    EXPECT_EQ(beeps, (std::vector<long>{MB_ICONINFORMATION, MB_ICONWARNING}));
}
