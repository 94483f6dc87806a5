#include "utl/SerialPort.h"

#include "Pty.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <termios.h>

namespace fs = std::filesystem;

namespace {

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
    EXPECT_TRUE(port.IsOpen());

    const termios tio = SettingsOf(pty);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B9600));
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(tio.c_lflag & (ICANON | ECHO));

    char buffer[254];
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);

    pty.Send("8001234567890\r\n");
    ASSERT_TRUE(port.WaitForInput(1000));
    usleep(20000);
    const DWORD n = port.Read(buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, n), "8001234567890\r\n");
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);

    // A small buffer takes what fits; the rest waits for the next read.
    pty.Send("abcdef");
    ASSERT_TRUE(port.WaitForInput(1000));
    usleep(20000);
    EXPECT_EQ(port.Read(buffer, 4), 4u);
    EXPECT_EQ(std::string(buffer, 4), "abcd");
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 2u);

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.Read(buffer, sizeof buffer), 0u);
}

TEST(SerialPort, StoredSettingsBecomeLineSettings)
{
    struct Case {
        DWORD baud;
        WORD data, parity, stop;
        bool ok;
        speed_t speed;
        tcflag_t size, parityBits;
        bool twoStops;
    };
    const tcflag_t kParityMask = PARENB | PARODD | CMSPAR;
    const Case cases[] = {
        {0x20000, 0x4, 0x200, 0x4, true, B115200, CS7, PARENB, true},          // flags: "Pari" is even
        {0x40000, 0x8, 0x400, 0x1, true, B57600, CS8, PARENB | PARODD, false}, // "Dispari" is odd
        {19200, 7, 0x800, 0x1, true, B19200, CS7, PARENB | CMSPAR | PARODD, false},
        {0x1, 5, 0x1000, 0x1, true, B75, CS5, PARENB | CMSPAR, false},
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
        tio.c_cflag = CS7 | PARENB | CSTOPB | CRTSCTS;
        tio.c_iflag = IXON | IXOFF | ICRNL;
        tio.c_lflag = ICANON | ECHO;
        cfsetispeed(&tio, B4800);
        cfsetospeed(&tio, B4800);
        ASSERT_EQ(CSerialPort::MakeLineSettings(tio, c.baud, c.data, c.parity, c.stop), c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(cfgetospeed(&tio), c.speed);
        EXPECT_EQ(cfgetispeed(&tio), c.speed);
        EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
        EXPECT_EQ(tio.c_cflag & kParityMask, c.parityBits);
        EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.twoStops);
        EXPECT_FALSE(tio.c_cflag & CRTSCTS);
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
        ASSERT_TRUE(CSerialPort::GetPortInfo(pty.Name(), info));
        EXPECT_EQ(info.dwCurrentBaud, 115200u);
        EXPECT_EQ(info.byCurrentStop, 2);
        EXPECT_TRUE(info.dwSettableBaud & 0x20000); // 115200
        EXPECT_FALSE(info.dwSettableBaud & 0x400);  // 7200
        EXPECT_GT(info.dwMaxBaud, 0x40000u);        // 57600 is offered
    }
    Pty pty;
    CSerialPort port;
    EXPECT_FALSE(port.Open(pty.Name(), 0x400, 0x8, 0, 0x1));
    EXPECT_FALSE(port.IsOpen());
}

TEST(SerialPort, WritesWhenOpenedForWriting)
{
    Pty pty;
    CSerialPort port;
    ASSERT_TRUE(port.Open(pty.Name(), 9600, 8, 0, 0, GENERIC_READ | GENERIC_WRITE));
    EXPECT_EQ(port.Write("ATZ\r", 4), 4u);
    EXPECT_EQ(pty.Receive(), "ATZ\r"); // raw: no line-end translation
}

TEST(SerialPort, OpensTerminalsOnly)
{
    testenv::TempDir dir;
    testenv::WriteFile(dir / "notaport", "x");
    CSerialPort port;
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
    testenv::TempDir root;
    const fs::path sys = root / "sys", dev = root / "dev", drivers = root / "drivers";
    fs::create_directories(drivers / "serial");
    fs::create_directories(drivers / "serial8250");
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
    const std::vector<wxString> expected = {(dev / "ttyACM0").string(), (dev / "ttyS0").string(),
                                            (dev / "ttyUSB2").string(), (dev / "ttyUSB10").string()};
    EXPECT_EQ(ports, expected);
}
