/*
 * Opens a terminal device as a raw, exclusive serial line and moves bytes without blocking on
 * reads. The tables translate between stored flags and line values; MakeLineSettings uses them to
 * build termios bits, and DescribeLine goes the other way for GetPortInfo. Open keeps the
 * descriptor once the device is fully set up, and Read, Write and WaitForInput return 0 or false
 * without it. ListPorts needs no open port: it combines the system's tty folder with a
 * process-wide list of extra ports.
 */
#include "utl/SerialPort.h"

#include "win/folders.h"

#include <wx/dir.h>
#include <wx/filename.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

// Each flag is a separate bit so that flags can be combined into masks, and their order differs
// from that of the rates: 57600 is 0x40000 while 128000 is 0x10000.
const std::vector<SerialValue> SERIAL_SPEEDS = {
    {"75", 0x1, 75},          {"110", 0x2, 110},        {"134", 0x4, 134},       {"150", 0x8, 150},
    {"300", 0x10, 300},       {"600", 0x20, 600},       {"1200", 0x40, 1200},    {"1800", 0x80, 1800},
    {"2400", 0x100, 2400},    {"4800", 0x200, 4800},    {"7200", 0x400, 7200},   {"9600", 0x800, 9600},
    {"14400", 0x1000, 14400}, {"19200", 0x2000, 19200}, {"38400", 0x4000, 38400}, {"56000", 0x8000, 56000},
    {"57600", 0x40000, 57600}, {"115200", 0x20000, 115200}, {"128000", 0x10000, 128000},
};
const std::vector<SerialValue> SERIAL_DATA_BITS = {
    {"5", 0x1, 5}, {"6", 0x2, 6}, {"7", 0x4, 7}, {"8", 0x8, 8}, {"16", 0x10, 16},
};
const std::vector<SerialValue> SERIAL_PARITIES = {
    {"Pari", 0x200, 1}, {"Dispari", 0x400, 2}, {"Nessuna", 0x100, 0}, {"Mark", 0x800, 3}, {"Spazio", 0x1000, 4},
};
const std::vector<SerialValue> SERIAL_STOP_BITS = {
    {"1", 0x1, 0}, {"1,5", 0x2, 1}, {"2", 0x4, 2},
};
const std::vector<SerialValue> SERIAL_FLOWS = {
    {"Xon / Xoff", 1, 1}, {"Hardware", 2, 2}, {"Nessuno", 3, 3},
};

const SerialValue* FindSerialFlag(const std::vector<SerialValue>& table, DWORD dwFlag)
{
    for (const SerialValue& v : table)
        if (v.dwFlag == dwFlag)
            return &v;
    return nullptr;
}

const SerialValue* FindSerialValue(const std::vector<SerialValue>& table, DWORD dwValue)
{
    for (const SerialValue& v : table)
        if (v.dwValue == dwValue)
            return &v;
    return nullptr;
}

namespace {

// The rates the terminal driver knows by constant.
struct TermiosRate {
    DWORD rate;
    speed_t speed;
};
constexpr TermiosRate kRates[] = {
    {75, B75},     {110, B110},   {134, B134},     {150, B150},     {300, B300},
    {600, B600},   {1200, B1200}, {1800, B1800},   {2400, B2400},   {4800, B4800},
    {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
};

// A stored value: the flag of a table entry, or else the meaning itself when the table has it.
const SerialValue* StoredValue(const std::vector<SerialValue>& table, DWORD stored)
{
    // 2048 (0x800) is found as a flag and gives the 9600 entry; 9600 matches no flag and is found
    // by meaning. Data values 8 and 16 are flag and meaning of the same entry, so they cannot be
    // misread.
    if (const SerialValue* v = FindSerialFlag(table, stored))
        return v;
    return FindSerialValue(table, stored);
}

// Fails for the listed rates that have no constant above: 7200, 14400, 56000 and 128000. Open
// therefore refuses these, and DescribeLine leaves out their flags.
bool SpeedOf(DWORD rate, speed_t& speed)
{
    for (const TermiosRate& r : kRates)
        if (r.rate == rate) {
            speed = r.speed;
            return true;
        }
    return false;
}

DWORD RateOfSpeed(speed_t speed)
{
    for (const TermiosRate& r : kRates)
        if (r.speed == speed)
            return r.rate;
    return 0;
}

bool DataSize(DWORD bits, tcflag_t& size)
{
    switch (bits) {
    case 5: size = CS5; return true;
    case 6: size = CS6; return true;
    case 7: size = CS7; return true;
    case 8: size = CS8; return true;
    default: return false; // 16 data bits: no terminal driver has them
    }
}

bool ParityBits(DWORD code, tcflag_t& bits)
{
    switch (code) {
    case 0: bits = 0; return true;
    case 1: bits = PARENB; return true;
    case 2: bits = PARENB | PARODD; return true;
    // CMSPAR fixes the parity bit instead of computing it: with PARODD it stays 1 (mark), without
    // it 0 (space).
    case 3: bits = PARENB | CMSPAR | PARODD; return true;
    case 4: bits = PARENB | CMSPAR; return true;
    default: return false;
    }
}

// A port name from the page or the profile: a short name lives under /dev; a path must lead
// (links followed) to a device under /dev. Empty for anything else.
wxString DevicePath(const wxString& port)
{
    wxString path = port;
    if (!port.StartsWith("/")) {
        if (!IsPlainName(port))
            return wxString();
        path = "/dev/" + port;
    }
    char resolved[PATH_MAX];
    // realpath needs an existing target and follows links, so the test below judges where the name
    // really leads: a link elsewhere that ends at /dev/ttyUSB0 passes, one under /dev that ends
    // outside gives an empty string.
    if (!realpath(path.utf8_str().data(), resolved))
        return wxString();
    const wxString real = wxString::FromUTF8(resolved);
    return real.StartsWith("/dev/") ? real : wxString();
}

int OpenTerminal(const wxString& path, int access)
{
    if (path.empty())
        return -1;
    // O_NOCTTY keeps the port from becoming the program's controlling terminal, O_NONBLOCK keeps
    // open from waiting for a carrier and later reads and writes from blocking, and O_CLOEXEC
    // keeps the descriptor out of programs started from here.
    const int fd = open(path.utf8_str().data(), access | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !isatty(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

std::vector<wxString>& ExtraPorts()
{
    static std::vector<wxString> ports;
    return ports;
}

// "ttyUSB10" → ("ttyUSB", 10); false for names of other devices.
bool SplitPortName(const wxString& name, wxString& prefix, long& number)
{
    for (const char* p : {"ttyUSB", "ttyACM", "ttyS"}) {
        wxString rest;
        // The rest must be all digits: "ttySAC0" starts with "ttyS" but leaves "AC0" and is turned
        // down, as is a bare "ttyS".
        if (name.StartsWith(p, &rest) && !rest.empty() && rest.IsNumber() && rest.ToLong(&number)) {
            prefix = p;
            return true;
        }
    }
    return false;
}

} // namespace

// A false return can leave tio partly changed, so the caller must not apply it; Open closes the
// device instead.
bool CSerialPort::MakeLineSettings(termios& tio, DWORD dwBaud, WORD wData, WORD wParity, WORD wStop)
{
    // Saved first because cfmakeraw forces eight data bits and no parity, while a zero argument
    // must keep what the port had.
    const tcflag_t oldSize = tio.c_cflag & CSIZE;
    const tcflag_t oldParity = tio.c_cflag & (PARENB | PARODD | CMSPAR);

    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With both at 0 a read returns at once with whatever has arrived, even nothing; waiting is
    // left to WaitForInput.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;

    tcflag_t size = oldSize;
    if (wData != 0) {
        const SerialValue* data = StoredValue(SERIAL_DATA_BITS, wData);
        if (!data || !DataSize(data->dwValue, size))
            return false;
    }
    tcflag_t parityBits = oldParity;
    if (wParity != 0) {
        // Looked up by flag alone: 0x400 gives code 2, odd, and so PARENB | PARODD. No parity has
        // the flag 0x100, which keeps it apart from 0, the request to leave parity unchanged.
        const SerialValue* parity = FindSerialFlag(SERIAL_PARITIES, wParity);
        if (!parity || !ParityBits(parity->dwValue, parityBits))
            return false;
    }
    tio.c_cflag = (tio.c_cflag & ~(CSIZE | PARENB | PARODD | CMSPAR)) | size | parityBits;

    if (wStop != 0) {
        // Plain meanings are not accepted here because they clash with the flags: 1 is the flag
        // for one stop bit but the code for one and a half.
        const SerialValue* stop = FindSerialFlag(SERIAL_STOP_BITS, wStop);
        if (!stop || stop->dwValue == 1) // the terminal driver has no one and a half stop bits
            return false;
        if (stop->dwValue == 2)
            tio.c_cflag |= CSTOPB;
        else
            tio.c_cflag &= ~CSTOPB;
    }

    if (dwBaud != 0) {
        const SerialValue* rate = StoredValue(SERIAL_SPEEDS, dwBaud);
        speed_t speed;
        if (!rate || !SpeedOf(rate->dwValue, speed) || cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
            return false;
    }
    return true;
}

CSerialPort::CSerialPort() = default;

CSerialPort::~CSerialPort()
{
    Close();
}

BOOL CSerialPort::Open(const wxString& strPort, DWORD dwBaud, WORD wData, WORD wParity, WORD wStop, DWORD dwAccess)
{
    // Reopening releases the earlier port first, so a failed Open leaves the object closed.
    Close();
    const bool read = (dwAccess & GENERIC_READ) != 0 || (dwAccess & GENERIC_WRITE) == 0;
    const bool write = (dwAccess & GENERIC_WRITE) != 0;
    const int access = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;

    const int fd = OpenTerminal(DevicePath(strPort), access);
    if (fd < 0)
        return FALSE;
    // Only this program talks to the device while it is open, as on the system it came from.
    termios tio;
    // Exclusive use is claimed before the settings are read or changed. tcgetattr supplies the
    // current settings that zero arguments preserve.
    if (ioctl(fd, TIOCEXCL) != 0 || tcgetattr(fd, &tio) != 0
        || !MakeLineSettings(tio, dwBaud, wData, wParity, wStop) || tcsetattr(fd, TCSANOW, &tio) != 0) {
        close(fd);
        return FALSE;
    }
    tcflush(fd, TCIFLUSH);
    m_fd = fd;
    return TRUE;
}

void CSerialPort::Close()
{
    if (m_fd < 0)
        return;
    // Exclusive mode belongs to the terminal, not to the descriptor, so it is lifted before
    // closing.
    ioctl(m_fd, TIOCNXCL);
    close(m_fd);
    m_fd = -1;
}

DWORD CSerialPort::Read(void* pBuffer, DWORD nSize)
{
    if (m_fd < 0 || !pBuffer)
        return 0;
    auto* bytes = static_cast<unsigned char*>(pBuffer);
    DWORD total = 0;
    while (total < nSize) {
        const ssize_t n = read(m_fd, bytes + total, nSize - total);
        if (n > 0)
            total += static_cast<DWORD>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break; // nothing more now (EAGAIN), or the device is gone
    }
    return total;
}

DWORD CSerialPort::Write(const void* pBuffer, DWORD nSize, int nTimeoutMs)
{
    if (m_fd < 0 || !pBuffer)
        return 0;
    const auto* bytes = static_cast<const unsigned char*>(pBuffer);
    DWORD total = 0;
    while (total < nSize) {
        const ssize_t n = write(m_fd, bytes + total, nSize - total);
        if (n > 0) {
            total += static_cast<DWORD>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // EAGAIN means the output queue is full, so the loop waits for room and tries again. The
        // timeout starts anew at each wait: it limits one stall, not the whole write.
        if (n < 0 && errno != EAGAIN)
            break;
        pollfd p{m_fd, POLLOUT, 0};
        if (poll(&p, 1, nTimeoutMs) <= 0)
            break;
    }
    return total;
}

bool CSerialPort::WaitForInput(int nTimeoutMs)
{
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    int r;
    while ((r = poll(&p, 1, nTimeoutMs)) < 0 && errno == EINTR) {
    }
    return r > 0 && (p.revents & POLLIN);
}

std::vector<wxString> CSerialPort::ListPorts(const wxString& strSysTty, const wxString& strDev)
{
    struct Port {
        wxString prefix;
        long number;
        wxString name;
    };
    std::vector<Port> ports;
    wxDir dir(strSysTty);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name); more; more = dir.GetNext(&name)) {
        Port port{wxString(), 0, name};
        if (!SplitPortName(name, port.prefix, port.number))
            continue;
        // Without a device behind it the name is a virtual terminal line.
        const wxString device = strSysTty + "/" + name + "/device";
        if (!wxDirExists(device))
            continue;
        // The serial8250 driver keeps placeholder ttyS lines with no chip behind them.
        if (port.prefix == "ttyS") {
            const wxString driver = device + "/driver";
            char target[PATH_MAX];
            // readlink adds no terminator, hence the spare byte. When it fails, the driver is
            // unknown and the port can still be listed.
            const ssize_t n = readlink(driver.utf8_str().data(), target, sizeof target - 1);
            if (n > 0) {
                target[n] = '\0';
                if (wxFileName(wxString::FromUTF8(target)).GetFullName() == "serial8250")
                    continue;
            }
        }
        if (!wxFileName::Exists(strDev + "/" + name))
            continue;
        ports.push_back(port);
    }
    // Numbers are compared as numbers, so ttyS2 comes before ttyS10; prefixes sort as text:
    // ttyACM, ttyS, ttyUSB.
    std::sort(ports.begin(), ports.end(), [](const Port& a, const Port& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.number < b.number;
    });
    std::vector<wxString> result;
    for (const Port& p : ports)
        result.push_back(strDev + "/" + p.name);
    result.insert(result.end(), ExtraPorts().begin(), ExtraPorts().end());
    return result;
}

void CSerialPort::SetExtraPorts(const std::vector<wxString>& ports)
{
    ExtraPorts() = ports;
}

bool CSerialPort::GetPortInfo(const wxString& strPort, SerialPortInfo& info)
{
    info = SerialPortInfo();
    const int fd = OpenTerminal(DevicePath(strPort), O_RDWR);
    if (fd < 0)
        return false;
    // Opened as the reader would open it: a port another program holds exclusively refuses.
    if (ioctl(fd, TIOCEXCL) != 0) {
        close(fd);
        return false;
    }
    termios tio;
    // Unreadable settings still lead to a true result: the port opened, but the capability masks
    // stay 0 because DescribeLine is skipped.
    info.bConfigRead = tcgetattr(fd, &tio) == 0;
    ioctl(fd, TIOCNXCL);
    close(fd);
    if (info.bConfigRead)
        DescribeLine(tio, info);
    return true;
}

void CSerialPort::DescribeLine(const termios& tio, SerialPortInfo& info)
{
    info.dwSubType = PST_RS232;
    info.dwSettableParams = SP_PARITY | SP_BAUD | SP_DATABITS | SP_STOPBITS | SP_HANDSHAKING;
    info.dwSettableBaud = 0;
    // The speed and data masks are built with the same helpers that MakeLineSettings relies on, so
    // they match what Open accepts. Data bits give 0x1 | 0x2 | 0x4 | 0x8 = 0xF, without 16.
    for (const SerialValue& v : SERIAL_SPEEDS) {
        speed_t speed;
        if (SpeedOf(v.dwValue, speed))
            info.dwSettableBaud |= v.dwFlag;
    }
    info.dwMaxBaud = SERIAL_BAUD_USER;
    info.wSettableData = 0;
    for (const SerialValue& v : SERIAL_DATA_BITS) {
        tcflag_t size;
        if (DataSize(v.dwValue, size))
            info.wSettableData |= static_cast<WORD>(v.dwFlag);
    }
    info.wSettableParity = 0;
    for (const SerialValue& v : SERIAL_PARITIES)
        info.wSettableParity |= static_cast<WORD>(v.dwFlag);
    info.wSettableStopBits = 0;
    // One and a half is left out because MakeLineSettings refuses it, so the mask is 0x1 | 0x4 =
    // 0x5.
    for (const SerialValue& v : SERIAL_STOP_BITS)
        if (v.dwValue != 1)
            info.wSettableStopBits |= static_cast<WORD>(v.dwFlag);

    info.bConfigRead = true;
    info.dwCurrentBaud = RateOfSpeed(cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
    case CS5: info.byCurrentData = 5; break;
    case CS6: info.byCurrentData = 6; break;
    case CS7: info.byCurrentData = 7; break;
    default: info.byCurrentData = 8; break;
    }
    const tcflag_t parity = tio.c_cflag & (PARENB | PARODD | CMSPAR);
    info.byCurrentParity = 0;
    for (DWORD code = 0; code <= 4; ++code) {
        tcflag_t bits;
        // PARODD or CMSPAR may be set while PARENB is off; no parity is then in force, so code 0
        // accepts it. PARENB | PARODD fails codes 0 and 1 and matches code 2.
        if (ParityBits(code, bits) && (bits == parity || (code == 0 && !(parity & PARENB)))) {
            info.byCurrentParity = static_cast<BYTE>(code);
            break;
        }
    }
    info.byCurrentStop = (tio.c_cflag & CSTOPB) ? 2 : 0;
    const bool xonXoff = (tio.c_iflag & IXON) && (tio.c_iflag & IXOFF);
    info.bOutX = info.bInX = xonXoff;
    // Hardware handshaking takes precedence when both kinds of flow control are on.
    info.byRtsControl = (tio.c_cflag & CRTSCTS) ? RTS_CONTROL_HANDSHAKE
                        : xonXoff               ? RTS_CONTROL_ENABLE
                                                : RTS_CONTROL_DISABLE;
}
