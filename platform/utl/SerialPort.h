// A serial port (bar-code reader, cash register, modem) on a terminal device, in raw mode.
//
// The settings are the values the profile keeps for a device: each may be the port
// capability flag that the device page stores, or the plain number, or 0 for "leave the port's
// current setting":
//   speed      flag 0x1 "75" ... 0x40000 "57600" (SERIAL_BAUDS), or the rate itself (9600)
//   data bits  flag 0x1 5, 0x2 6, 0x4 7, 0x8 8; or 5 to 8
//   parity     flag 0x100 none, 0x200 even ("Pari"), 0x400 odd ("Dispari"), 0x800 mark,
//              0x1000 space (passed through a byte, every flag reads 0: current parity)
//   stop bits  flag 0x1 one, 0x4 two (one and a half is not available here)
// A speed, a data size or a stop setting the device cannot take makes Open fail. No flow
// control is used.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <vector>

struct termios;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

// The speeds the device page offers, with their stored flags.
struct SerialBaud {
    DWORD dwFlag;
    DWORD dwRate;
};
extern const std::vector<SerialBaud> SERIAL_BAUDS;

// "Any speed": the maximum-speed flag of a port that takes every listed speed.
constexpr DWORD SERIAL_BAUD_USER = 0x10000000u;

// What a port can do and how it is set now, for the device page.
struct SerialPortInfo {
    DWORD dwSubType = 1;           // 1: RS-232 port
    DWORD dwSettableBaud = 0;      // speed flags the port takes
    DWORD dwMaxBaud = SERIAL_BAUD_USER;
    WORD wSettableData = 0;        // data-bit flags
    WORD wSettableParity = 0;      // parity flags
    WORD wSettableStopBits = 0;    // stop-bit flags
    bool bSettableHandshake = true;
    DWORD dwCurrentBaud = 0;       // the rate, e.g. 9600 (0 when not a listed one)
    BYTE byCurrentData = 8;        // 5 to 8
    BYTE byCurrentParity = 0;      // 0 none, 1 odd, 2 even, 3 mark, 4 space
    BYTE byCurrentStop = 0;        // 0 one, 2 two
    bool bRtsCts = false;          // hardware handshake
    bool bXonXoff = false;         // software handshake, both directions
};

class CSerialPort {
public:
    CSerialPort();
    ~CSerialPort();
    CSerialPort(const CSerialPort&) = delete;
    CSerialPort& operator=(const CSerialPort&) = delete;

    // Opens the port (a device path, or a name under /dev such as "ttyUSB0") for reading
    // (GENERIC_READ) or also writing (| GENERIC_WRITE), exclusively, and sets it up. Input
    // waiting from before is dropped. Non-zero when open.
    BOOL Open(const wxString& strPort, DWORD dwBaud, WORD wData, WORD wParity, WORD wStop,
              DWORD dwAccess = GENERIC_READ);
    BOOL IsOpen() const { return m_fd >= 0; }
    void Close();

    // The bytes received since the last call, at most nSize; 0 when none, without waiting.
    DWORD Read(void* pBuffer, DWORD nSize);
    // Writes all the bytes, waiting up to nTimeoutMs for the device to take them; the number
    // written.
    DWORD Write(const void* pBuffer, DWORD nSize, int nTimeoutMs = 2000);
    // Waits up to nTimeoutMs for input; true when some is there.
    bool WaitForInput(int nTimeoutMs);

    // The serial devices of the system (/dev/ttyS*, ttyUSB*, ttyACM* that belong to real
    // hardware), in natural order. The folders are parameters for tests.
    static std::vector<wxString> ListPorts(const wxString& strSysTty = "/sys/class/tty",
                                           const wxString& strDev = "/dev");
    static bool GetPortInfo(const wxString& strPort, SerialPortInfo& info);

    // Turns terminal settings into the raw line the settings ask for; false when one of them
    // cannot be had. Open applies it to the device.
    static bool MakeLineSettings(termios& tio, DWORD dwBaud, WORD wData, WORD wParity, WORD wStop);

private:
    int m_fd = -1;
};
