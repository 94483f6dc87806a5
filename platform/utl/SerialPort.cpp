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

const std::vector<SerialBaud> SERIAL_BAUDS = {
    {0x1, 75},        {0x2, 110},       {0x4, 134},       {0x8, 150},       {0x10, 300},
    {0x20, 600},      {0x40, 1200},     {0x80, 1800},     {0x100, 2400},    {0x200, 4800},
    {0x400, 7200},    {0x800, 9600},    {0x1000, 14400},  {0x2000, 19200},  {0x4000, 38400},
    {0x8000, 56000},  {0x40000, 57600}, {0x20000, 115200}, {0x10000, 128000},
};

namespace {

constexpr WORD kDataFlags = 0x1 | 0x2 | 0x4 | 0x8;
constexpr WORD kParityNone = 0x100, kParityEven = 0x200, kParityOdd = 0x400, kParityMark = 0x800,
               kParitySpace = 0x1000;
constexpr WORD kStopOne = 0x1, kStopOneHalf = 0x2, kStopTwo = 0x4;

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

// A stored speed: its flag, or the rate itself.
DWORD RateOf(DWORD baud)
{
    for (const SerialBaud& b : SERIAL_BAUDS)
        if (b.dwFlag == baud)
            return b.dwRate;
    return baud;
}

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

bool DataSize(WORD data, tcflag_t& size)
{
    switch (data) {
    case 0x1: case 5: size = CS5; return true;
    case 0x2: case 6: size = CS6; return true;
    case 0x4: case 7: size = CS7; return true;
    case 0x8:         size = CS8; return true; // the flag and the number agree
    default: return false;
    }
}

bool ParityBits(WORD parity, tcflag_t& bits)
{
    switch (parity) {
    case kParityNone: bits = 0; return true;
    case kParityEven: bits = PARENB; return true;
    case kParityOdd: bits = PARENB | PARODD; return true;
    case kParityMark: bits = PARENB | CMSPAR | PARODD; return true;
    case kParitySpace: bits = PARENB | CMSPAR; return true;
    default: return false;
    }
}

// A port name from the profile: a short name lives under /dev; a path must be absolute.
wxString DevicePath(const wxString& port)
{
    if (port.StartsWith("/"))
        return port;
    if (!IsPlainName(port))
        return wxString();
    return "/dev/" + port;
}

int OpenTerminal(const wxString& path, int access)
{
    if (path.empty())
        return -1;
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

// "ttyUSB10" → ("ttyUSB", 10); false for names of other devices.
bool SplitPortName(const wxString& name, wxString& prefix, long& number)
{
    for (const char* p : {"ttyUSB", "ttyACM", "ttyS"}) {
        wxString rest;
        if (name.StartsWith(p, &rest) && !rest.empty() && rest.IsNumber() && rest.ToLong(&number)) {
            prefix = p;
            return true;
        }
    }
    return false;
}

} // namespace

bool CSerialPort::MakeLineSettings(termios& tio, DWORD dwBaud, WORD wData, WORD wParity, WORD wStop)
{
    const tcflag_t oldSize = tio.c_cflag & CSIZE;
    const tcflag_t oldParity = tio.c_cflag & (PARENB | PARODD | CMSPAR);

    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;

    tcflag_t size = oldSize;
    if (wData != 0 && !DataSize(wData, size))
        return false;
    tcflag_t parityBits = oldParity;
    if (wParity != 0 && !ParityBits(wParity, parityBits))
        return false;
    tio.c_cflag = (tio.c_cflag & ~(CSIZE | PARENB | PARODD | CMSPAR)) | size | parityBits;

    switch (wStop) {
    case 0: break;
    case kStopOne: tio.c_cflag &= ~CSTOPB; break;
    case kStopTwo: tio.c_cflag |= CSTOPB; break;
    case kStopOneHalf: return false; // the terminal driver has no one and a half stop bits
    default: return false;
    }

    if (dwBaud != 0) {
        speed_t speed;
        if (!SpeedOf(RateOf(dwBaud), speed) || cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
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
    Close();
    const bool read = (dwAccess & GENERIC_READ) != 0 || (dwAccess & GENERIC_WRITE) == 0;
    const bool write = (dwAccess & GENERIC_WRITE) != 0;
    const int access = read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY;

    const int fd = OpenTerminal(DevicePath(strPort), access);
    if (fd < 0)
        return FALSE;
    // Only this program talks to the device while it is open, as on the system it came from.
    termios tio;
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
    std::sort(ports.begin(), ports.end(), [](const Port& a, const Port& b) {
        return a.prefix != b.prefix ? a.prefix < b.prefix : a.number < b.number;
    });
    std::vector<wxString> result;
    for (const Port& p : ports)
        result.push_back(strDev + "/" + p.name);
    return result;
}

bool CSerialPort::GetPortInfo(const wxString& strPort, SerialPortInfo& info)
{
    info = SerialPortInfo();
    const int fd = OpenTerminal(DevicePath(strPort), O_RDWR);
    if (fd < 0)
        return false;
    termios tio;
    const bool ok = tcgetattr(fd, &tio) == 0;
    close(fd);
    if (!ok)
        return false;

    for (const SerialBaud& b : SERIAL_BAUDS) {
        speed_t speed;
        if (SpeedOf(b.dwRate, speed))
            info.dwSettableBaud |= b.dwFlag;
    }
    info.wSettableData = kDataFlags;
    info.wSettableParity = kParityNone | kParityEven | kParityOdd | kParityMark | kParitySpace;
    info.wSettableStopBits = kStopOne | kStopTwo;

    info.dwCurrentBaud = RateOfSpeed(cfgetospeed(&tio));
    switch (tio.c_cflag & CSIZE) {
    case CS5: info.byCurrentData = 5; break;
    case CS6: info.byCurrentData = 6; break;
    case CS7: info.byCurrentData = 7; break;
    default: info.byCurrentData = 8; break;
    }
    if (!(tio.c_cflag & PARENB))
        info.byCurrentParity = 0;
    else if (tio.c_cflag & CMSPAR)
        info.byCurrentParity = (tio.c_cflag & PARODD) ? 3 : 4;
    else
        info.byCurrentParity = (tio.c_cflag & PARODD) ? 1 : 2;
    info.byCurrentStop = (tio.c_cflag & CSTOPB) ? 2 : 0;
    info.bRtsCts = (tio.c_cflag & CRTSCTS) != 0;
    info.bXonXoff = (tio.c_iflag & IXON) && (tio.c_iflag & IXOFF);
    return true;
}
