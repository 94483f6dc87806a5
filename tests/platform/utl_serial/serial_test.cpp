/*
 * Covers opening, reading and writing a serial port, turning stored settings into termios and
 * termios back into a description, and listing the ports. Pseudo-terminals serve where bytes or
 * live settings matter, bare termios structures where only the conversion does, and temporary
 * directories where ports are searched for. MakeLineSettings goes from stored values to the line
 * and DescribeLine goes back. Since Read does not wait, the tests wait for the bytes to arrive
 * before they read.
 */
#include "utl/SerialPort.h"

#include "Pty.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <termios.h>

namespace fs = std::filesystem;

namespace {

// Reads the settings through the descriptor that Pty keeps on the device end. Settings belong to
// the terminal, not to a descriptor, so what the port set through its own is seen here. If the
// call fails, the result stays all zero.
termios SettingsOf(const Pty& pty)
{
    termios tio{};
    tcgetattr(pty.Slave(), &tio);
    return tio;
}

} // namespace

TEST(SerialPort, ReadGivesWhatArrivedSinceTheLastReadWithoutWaiting)
{
    Pty pty;
    ASSERT_TRUE(pty.Ok());
    pty.Send("stale"); // before the port is opened: not part of any reading

    CSerialPort port;
    // As the reader's page stores them: 9600 flag, 8 data bits flag, parity through a byte, one stop bit.
    ASSERT_TRUE(port.Open(pty.Name(), 0x800, 0x8, static_cast<BYTE>(0x100), 0x1, GENERIC_READ));
    // The cast above cuts 0x100 to a byte, which is 0, and a 0 setting means that the line's
    // current parity is kept.
    EXPECT_TRUE(port.IsOpen());

    const termios tio = SettingsOf(pty);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // With ICANON the bytes would be held back until a line end, and with ECHO they would be sent
    // back to the device.
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO));

    char buffer[254];
    // Zero shows two things: the bytes sent before the open were dropped, and a read on an empty
    // line returns at once.
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);

    pty.Send("8001234567890\r\n");
    ASSERT_TRUE(port.WaitForInput(1000));
    // 13 digits plus CR and LF make 15 bytes.
    ASSERT_TRUE(pty.WaitArrived(15)); // the whole line, not only its first bytes
    const DWORD n = port.Read(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), "8001234567890\r\n");
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);

    // A small buffer takes what fits; the rest waits for the next read.
    pty.Send("abcdef");
    ASSERT_TRUE(port.WaitForInput(1000));
    ASSERT_TRUE(pty.WaitArrived(6));
    // Four of the six bytes are taken, so the read after this one gets the other two.
    EXPECT_EQ(port.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 2u);

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    // A closed port reads 0 bytes, the same count as an open port with nothing waiting.
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
}

TEST(SerialPort, StoredSettingsBecomeLineSettings)
{
    // The last four fields are compared only when ok is true; refused rows just fill them in.
    struct Case {
        DWORD baud;
        WORD data, parity, stop;
        bool ok;
        speed_t speed;
        tcflag_t size, parityBits;
        bool twoStops;
    };
    // With PARENB set, CMSPAR makes the parity bit constant: mark with PARODD, space without it.
    // All three bits are needed to tell the five settings apart.
    const tcflag_t kParityMask = PARENB | PARODD | CMSPAR;
    // Values may be flags or plain numbers: 0x20000 and 0x4 mean 115200 and 7 data bits, while
    // 19200 and 7 mean themselves. Each column has its own flags, so 0x800 is 9600 as a speed but
    // mark as a parity.
    const Case cases[] = {
        {0x20000, 0x4, 0x200, 0x4, true, B115200, CS7, PARENB, true},          // flags: "Pari" is even
        {0x40000, 0x8, 0x400, 0x1, true, B57600, CS8, PARENB | PARODD, false}, // "Dispari" is odd
        {19200, 7, 0x800, 0x1, true, B19200, CS7, PARENB | CMSPAR | PARODD, false},
        {0x1, 5, 0x1000, 0x1, true, B75, CS5, PARENB | CMSPAR, false},
        {0x800, 0x8, 0x200, 0x1, true, B9600, CS8, PARENB, false}, // the whole parity flag, not its low byte
        {2400, 0x2, 0x100, 0x4, true, B2400, CS6, 0, true},
        {0, 0, 0, 0, true, B4800, CS7, PARENB, true}, // 0 leaves the current setting
        {0x400, 0x8, 0, 0x1, false, B0, 0, 0, false},  // 7200: the terminal driver has no such speed
        {12345, 0x8, 0, 0x1, false, B0, 0, 0, false},  // not a speed at all
        {9600, 0x10, 0, 0x1, false, B0, 0, 0, false},  // 16 data bits
        {9600, 0x8, 0, 0x2, false, B0, 0, 0, false},   // one and a half stop bits
        {9600, 0x8, 0x3, 0x1, false, B0, 0, 0, false}, // no parity setting
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "baud " << c.baud << " data " << c.data << " parity " << c.parity
                                        << " stop " << c.stop);
        termios tio{};
        // Speed, size, parity and stop bits start at values that the row of zeros must find
        // unchanged: 4800, 7 bits, even, two stops. Flow control, CR translation, line mode and
        // echo start switched on, so that every accepted row has to clear them.
        tio.c_cflag = CS7 | PARENB | CSTOPB | CRTSCTS;
        tio.c_iflag = IXON | IXOFF | ICRNL;
        tio.c_lflag = ICANON | ECHO;
        cfsetispeed(&tio, B4800);
        cfsetospeed(&tio, B4800);
        ASSERT_EQ(CSerialPort::MakeLineSettings(tio, c.baud, c.data, c.parity, c.stop), c.ok);
        // After a refusal the contents of the structure are not looked at.
        if (!c.ok)
            continue;
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(cfgetispeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
        EXPECT_EQ(tio.c_cflag & kParityMask, c.parityBits);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_FALSE(tio.c_cflag & CRTSCTS);
        // XON/XOFF would take two byte values out of the data, and ICRNL would turn each CR into
        // LF.
        EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF | ICRNL));
        EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO));
    }
}

TEST(SerialPort, OpenSetsTheLineOrRefusesIt)
{
    {
        Pty pty;
        CSerialPort port;
        ASSERT_TRUE(port.Open(pty.Name(), 0x20000, 0x8, 0, 0x4));
        const termios tio = SettingsOf(pty);
        EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B115200));
        EXPECT_TRUE(tio.c_cflag & CSTOPB);

        SerialPortInfo info;
        // Asked by name while the port is open, so it reports the settings that Open has just
        // made.
        ASSERT_TRUE(CSerialPort::GetPortInfo(pty.Name(), info));
        EXPECT_EQ(info.dwCurrentBaud, 115200u);
        // This is the Windows code for two stop bits; the stored flag for the same setting is 0x4.
        EXPECT_EQ(info.byCurrentStop, 2);
        EXPECT_TRUE(info.dwSettableBaud & 0x20000); // 115200
        EXPECT_FALSE(info.dwSettableBaud & 0x400);  // 7200
        EXPECT_GT(info.dwMaxBaud, 0x40000u);        // 57600 is offered
    }
    Pty pty;
    CSerialPort port;
    EXPECT_FALSE(port.Open(pty.Name(), 0x400, 0x8, 0, 0x1));
    // A refused setting must leave the object closed, although the device itself exists.
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPort, WritesWhenOpenedForWriting)
{
    Pty pty;
    CSerialPort port;
    // Writing needs GENERIC_WRITE in the access argument. The zeros for parity and stop bits keep
    // what the line has.
    ASSERT_TRUE(port.Open(pty.Name(), 9600, 8, 0, 0, GENERIC_READ | GENERIC_WRITE));
    EXPECT_EQ(port.Write("ATZ\r", 4), 4u);
    EXPECT_EQ(pty.Receive(), "ATZ\r"); // raw: no line-end translation
}

TEST(SerialPort, OpensTerminalsOnly)
{
    testenv::TempDir dir;
    testenv::WriteFile(dir / "notaport", "x");
    CSerialPort port;
    // In turn: a regular file, a device that is no terminal, a missing device, a relative path
    // that climbs, an empty name and a bare "..".
    for (const std::string& name : {(dir / "notaport").string(), std::string("/dev/null"), std::string("/dev/nosuchport"),
                                   std::string("../dev/null"), std::string(""), std::string("..")}) {
        EXPECT_FALSE(port.Open(name, 9600, 8, 0, 1)) << name;
        EXPECT_FALSE(port.IsOpen());
    }
    SerialPortInfo info;
    EXPECT_FALSE(CSerialPort::GetPortInfo("/dev/null", info));
}

TEST(SerialPort, ListsTheSerialDevicesWithHardwareBehindThem)
{
    // ListPorts takes both directories as arguments, so a small made-up tree can replace the real
    // /sys and /dev.
    testenv::TempDir root;
    const fs::path sys = root / "sys", dev = root / "dev", drivers = root / "drivers";
    fs::create_directories(drivers / "serial");
    fs::create_directories(drivers / "serial8250");
    // Makes the entry with its "device" directory, the driver link when one is given, and an
    // ordinary file as the node. ttyS0 and ttyS1 differ only in the driver the link leads to, and
    // that decides which of them is listed.
    auto device = [&](const std::string& name, const char* driver) {
        fs::create_directories(sys / name / "device");
        if (driver)
            fs::create_directory_symlink(drivers / driver, sys / name / "device/driver");
        testenv::WriteFile(dev / name, "");
    };
    device("ttyS0", "serial");      // a real chip
    device("ttyS1", "serial8250");  // a placeholder line
    device("ttyUSB10", nullptr);
    device("ttyUSB2", nullptr);
    device("ttyACM0", nullptr);
    fs::create_directories(sys / "tty0");          // a virtual terminal
    testenv::WriteFile(dev / "tty0", "");
    fs::create_directories(sys / "ttyUSB3/device"); // no device node

    const auto ports = CSerialPort::ListPorts(sys.string(), dev.string());
    // Numbers in names sort by value: ttyUSB2 comes before ttyUSB10, which plain text order would
    // reverse. ttyS1, tty0 and ttyUSB3 are left out.
    const std::vector<wxString> expected = {(dev / "ttyACM0").string(), (dev / "ttyS0").string(),
                                            (dev / "ttyUSB2").string(), (dev / "ttyUSB10").string()};
    EXPECT_EQ(ports, expected);
}

// Every entry the device page offers, as the line it opens: the flags stored for each text.
TEST(SerialPort, EveryStoredEntryOpensItsLine)
{
    struct Expect {
        const char* text;
        DWORD flag;
        bool ok;
        tcflag_t bits; // the speed constant, the data size, the parity bits or CSTOPB
    };
    // The order is that of the page, and the highest flags do not follow the speed: 57600 is
    // 0x40000, 115200 is 0x20000 and 128000 is 0x10000. Refused speeds have no termios constant.
    const Expect speeds[] = {
        {"75", 0x1, true, B75},          {"110", 0x2, true, B110},        {"134", 0x4, true, B134},
        {"150", 0x8, true, B150},        {"300", 0x10, true, B300},       {"600", 0x20, true, B600},
        {"1200", 0x40, true, B1200},     {"1800", 0x80, true, B1800},     {"2400", 0x100, true, B2400},
        {"4800", 0x200, true, B4800},    {"7200", 0x400, false, 0},       {"9600", 0x800, true, B9600},
        {"14400", 0x1000, false, 0},     {"19200", 0x2000, true, B19200}, {"38400", 0x4000, true, B38400},
        {"56000", 0x8000, false, 0},     {"57600", 0x40000, true, B57600}, {"115200", 0x20000, true, B115200},
        {"128000", 0x10000, false, 0},
    };
    const Expect data[] = {{"5", 0x1, true, CS5}, {"6", 0x2, true, CS6}, {"7", 0x4, true, CS7},
                           {"8", 0x8, true, CS8}, {"16", 0x10, false, 0}};
    const Expect parities[] = {{"Pari", 0x200, true, PARENB},
                               {"Dispari", 0x400, true, PARENB | PARODD},
                               {"Nessuna", 0x100, true, 0},
                               {"Mark", 0x800, true, PARENB | CMSPAR | PARODD},
                               {"Spazio", 0x1000, true, PARENB | CMSPAR}};
    // termios has a single bit for one or two stop bits, so one and a half cannot be expressed.
    const Expect stops[] = {{"1", 0x1, true, 0}, {"1,5", 0x2, false, 0}, {"2", 0x4, true, CSTOPB}};

    // The open argument applies one flag and passes 0 for the other settings; the read argument
    // picks out the bits that flag should have changed. A failed ASSERT leaves only this lambda,
    // so the checks of the other tables still run.
    auto check = [](const std::vector<SerialValue>& table, const auto& expected, auto open, auto read) {
        // The sizes must agree before the loop, since it uses the table's size to index the
        // expected entries.
        ASSERT_EQ(table.size(), std::size(expected));
        for (size_t i = 0; i < table.size(); ++i) {
            SCOPED_TRACE(expected[i].text);
            EXPECT_STREQ(table[i].text, expected[i].text);
            EXPECT_EQ(table[i].dwFlag, expected[i].flag);
            // Each entry starts from a fresh raw line, so no bits are left over from the entry
            // before.
            termios tio{};
            cfmakeraw(&tio);
            ASSERT_EQ(open(tio, expected[i].flag), expected[i].ok);
            if (expected[i].ok) {
                EXPECT_EQ(read(tio), expected[i].bits);
            }
        }
    };
    check(SERIAL_SPEEDS, speeds, [](termios& t, DWORD f) { return CSerialPort::MakeLineSettings(t, f, 0, 0, 0); },
          [](const termios& t) { return static_cast<tcflag_t>(cfgetospeed(&t)); });
    check(SERIAL_DATA_BITS, data,
          [](termios& t, DWORD f) { return CSerialPort::MakeLineSettings(t, 0, static_cast<WORD>(f), 0, 0); },
          [](const termios& t) { return t.c_cflag & CSIZE; });
    check(SERIAL_PARITIES, parities,
          [](termios& t, DWORD f) { return CSerialPort::MakeLineSettings(t, 0, 0, static_cast<WORD>(f), 0); },
          [](const termios& t) { return t.c_cflag & (PARENB | PARODD | CMSPAR); });
    check(SERIAL_STOP_BITS, stops,
          [](termios& t, DWORD f) { return CSerialPort::MakeLineSettings(t, 0, 0, 0, static_cast<WORD>(f)); },
          [](const termios& t) { return t.c_cflag & CSTOPB; });

    // The flow a device stores is not the reader's concern: the line never uses flow control.
    const char* flows[] = {"Xon / Xoff", "Hardware", "Nessuno"};
    ASSERT_EQ(SERIAL_FLOWS.size(), std::size(flows));
    for (size_t i = 0; i < SERIAL_FLOWS.size(); ++i) {
        EXPECT_STREQ(SERIAL_FLOWS[i].text, flows[i]);
        // The flags count up from 1 in list order: 1, 2, 3.
        EXPECT_EQ(SERIAL_FLOWS[i].dwFlag, i + 1);
    }
    // Both kinds of flow control start switched on, so the result shows that they are cleared and
    // not merely left unset.
    termios tio{};
    tio.c_cflag = CRTSCTS;
    tio.c_iflag = IXON | IXOFF;
    ASSERT_TRUE(CSerialPort::MakeLineSettings(tio, 0x800, 0x8, 0x100, 0x1));
    EXPECT_FALSE(tio.c_cflag & CRTSCTS);
    EXPECT_FALSE(tio.c_iflag & (IXON | IXOFF));
}

// A port's current settings as the device page reads them: the parity codes pair as its
// texts pair them (1 "Pari", 2 "Dispari").
TEST(SerialPort, DescribesTheLineAsThePageReadsIt)
{
    struct Case {
        const char* name;
        speed_t speed;
        tcflag_t cflag, iflag;
        DWORD rate;
        BYTE data, parity, stop, rts;
        bool xonXoff;
    };
    // Even is 1 and odd is 2 here, the reverse of the Windows ODDPARITY and EVENPARITY. PARODD
    // without PARENB still means no parity. Xon/Xoff counts only when IXON and IXOFF are both set.
    // CRTSCTS gives the handshake value even beside Xon/Xoff, and Xon/Xoff alone gives RTS
    // enabled. A speed outside the table reads as rate 0.
    const Case cases[] = {
        {"none", B9600, CS8, 0, 9600, 8, 0, 0, RTS_CONTROL_DISABLE, false},
        {"even", B19200, CS7 | PARENB, 0, 19200, 7, 1, 0, RTS_CONTROL_DISABLE, false},
        {"odd", B115200, CS7 | PARENB | PARODD | CSTOPB, 0, 115200, 7, 2, 2, RTS_CONTROL_DISABLE, false},
        {"mark", B2400, CS5 | PARENB | PARODD | CMSPAR, 0, 2400, 5, 3, 0, RTS_CONTROL_DISABLE, false},
        {"space", B1200, CS6 | PARENB | CMSPAR, 0, 1200, 6, 4, 0, RTS_CONTROL_DISABLE, false},
        {"odd bit alone", B9600, CS8 | PARODD, 0, 9600, 8, 0, 0, RTS_CONTROL_DISABLE, false},
        {"rts/cts", B9600, CS8 | CRTSCTS, IXON | IXOFF, 9600, 8, 0, 0, RTS_CONTROL_HANDSHAKE, true},
        {"xon/xoff", B9600, CS8, IXON | IXOFF, 9600, 8, 0, 0, RTS_CONTROL_ENABLE, true},
        {"xon only", B9600, CS8, IXON, 9600, 8, 0, 0, RTS_CONTROL_DISABLE, false},
        {"unlisted rate", B230400, CS8, 0, 0, 8, 0, 0, RTS_CONTROL_DISABLE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        termios tio{};
        tio.c_cflag = c.cflag;
        tio.c_iflag = c.iflag;
        // Only the output speed is set, and the reported rate is expected to come from it.
        cfsetospeed(&tio, c.speed);
        SerialPortInfo info;
        CSerialPort::DescribeLine(tio, info);
        EXPECT_TRUE(info.bConfigRead);
        EXPECT_EQ(info.dwCurrentBaud, c.rate);
        EXPECT_EQ(info.byCurrentData, c.data);
        EXPECT_EQ(info.byCurrentParity, c.parity);
        EXPECT_EQ(info.byCurrentStop, c.stop);
        EXPECT_EQ(info.byRtsControl, c.rts);
        EXPECT_EQ(info.bOutX, c.xonXoff);
        EXPECT_EQ(info.bInX, c.xonXoff);
    }
    // What the driver can set: RS-232, every setting; the speeds termios has; 5 to 8 data
    // bits; every parity; one and two stop bits.
    SerialPortInfo info;
    // An empty structure is enough here, since these fields tell what can be set and not what is
    // set.
    CSerialPort::DescribeLine(termios{}, info);
    EXPECT_EQ(info.dwSubType, PST_RS232);
    EXPECT_EQ(info.dwSettableParams, SP_PARITY | SP_BAUD | SP_DATABITS | SP_STOPBITS | SP_HANDSHAKING);
    // The flags missing are 0x400, 0x1000, 0x8000 and 0x10000: the speeds 7200, 14400, 56000 and
    // 128000, which MakeLineSettings refuses.
    EXPECT_EQ(info.dwSettableBaud, 0x1u | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x800 | 0x2000 |
                                       0x4000 | 0x40000 | 0x20000);
    EXPECT_EQ(info.wSettableData, 0xF);
    // The sum of the five parity flags, 0x100 + 0x200 + 0x400 + 0x800 + 0x1000.
    EXPECT_EQ(info.wSettableParity, 0x1F00);
    // 0x1 + 0x4, without the 0x2 of one and a half stop bits.
    EXPECT_EQ(info.wSettableStopBits, 0x5);
}

TEST(SerialPort, ListsTheExtraPortsAfterTheSystemOnes)
{
    testenv::TempDir root;
    // Both directories stay empty, so whatever is listed comes from the extra ports.
    fs::create_directories(root / "sys");
    fs::create_directories(root / "dev");
    CSerialPort::SetExtraPorts({"/dev/pts/7", "/dev/pts/9"});
    const auto ports = CSerialPort::ListPorts((root / "sys").string(), (root / "dev").string());
    // The extra ports are kept by the class, not by an object, and would show up in later listings
    // if they were not emptied.
    CSerialPort::SetExtraPorts({});
    EXPECT_EQ(ports, (std::vector<wxString>{"/dev/pts/7", "/dev/pts/9"}));
    EXPECT_TRUE(CSerialPort::ListPorts((root / "sys").string(), (root / "dev").string()).empty());
}

TEST(SerialPort, OpensDevicesUnderDevOnly)
{
    Pty pty;
    testenv::TempDir dir;
    // A link from elsewhere to a terminal under /dev is that terminal (as /dev/serial/by-id).
    fs::create_symlink(pty.Name(), dir / "reader");
    CSerialPort port;
    // The link lies outside /dev, but what counts is where it leads.
    EXPECT_TRUE(port.Open((dir / "reader").string(), 9600, 8, 0, 1));
    port.Close();
    SerialPortInfo info;
    EXPECT_TRUE(CSerialPort::GetPortInfo((dir / "reader").string(), info));
    EXPECT_TRUE(info.bConfigRead);
    // A short name is one plain name under /dev.
    const std::string shortName = pty.Name().substr(5); // "pts/N"
    EXPECT_FALSE(port.Open(shortName, 9600, 8, 0, 1)) << "a short name is one plain name";
}
