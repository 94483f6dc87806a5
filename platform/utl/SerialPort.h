// A serial port (bar-code reader, cash register, modem) on a terminal device, in raw mode.
//
// The settings are the values the profile keeps for a device: the device page stores the
// flag of the entry the user chose (the tables below, one for each setting); the plain number
// (9600, 8) is taken too; 0 means "leave the port's current setting". A speed, a data size or
// a stop setting the terminal driver cannot take makes Open fail. No flow control is used.
#pragma once

#include "win/types.h"

#include <wx/string.h>

#include <vector>

struct termios;

constexpr DWORD GENERIC_READ = 0x80000000u;
constexpr DWORD GENERIC_WRITE = 0x40000000u;

// One entry of a setting: the text the device page offers, the flag it stores, and what it
// means to the line:
//   speed      the rate (9600)
//   data bits  the bits (5 to 8, 16)
//   parity     0 none, 1 even, 2 odd, 3 mark, 4 space (the codes of a port's current parity)
//   stop bits  0 one, 1 one and a half, 2 two (the codes of a port's current stop bits)
//   flow       the flag itself: 1 XON/XOFF, 2 hardware, 3 none
struct SerialValue {
    const char* text;
    DWORD dwFlag;
    DWORD dwValue;
};
extern const std::vector<SerialValue> SERIAL_SPEEDS;
extern const std::vector<SerialValue> SERIAL_DATA_BITS;
extern const std::vector<SerialValue> SERIAL_PARITIES;
extern const std::vector<SerialValue> SERIAL_STOP_BITS;
extern const std::vector<SerialValue> SERIAL_FLOWS;

// The entry of a table with this flag; null when there is none.
const SerialValue* FindSerialFlag(const std::vector<SerialValue>& table, DWORD dwFlag);
// The entry of a table with this meaning; null when there is none.
const SerialValue* FindSerialValue(const std::vector<SerialValue>& table, DWORD dwValue);

// "Any speed": the maximum-speed flag of a port that takes every listed speed.
constexpr DWORD SERIAL_BAUD_USER = 0x10000000u;

// Which settings a port lets change.
constexpr DWORD SP_PARITY = 0x1;
constexpr DWORD SP_BAUD = 0x2;
constexpr DWORD SP_DATABITS = 0x4;
constexpr DWORD SP_STOPBITS = 0x8;
constexpr DWORD SP_HANDSHAKING = 0x10;

// Provider subtype of an RS-232 port.
constexpr DWORD PST_RS232 = 1;

// How the request-to-send line is driven.
enum : BYTE { RTS_CONTROL_DISABLE = 0, RTS_CONTROL_ENABLE = 1, RTS_CONTROL_HANDSHAKE = 2 };

// What a port can do and how it is set now, for the device page.
struct SerialPortInfo {
    DWORD dwSubType = PST_RS232;
    DWORD dwSettableParams = 0;    // SP_ bits
    DWORD dwSettableBaud = 0;      // speed flags the port takes
    DWORD dwMaxBaud = SERIAL_BAUD_USER;
    WORD wSettableData = 0;        // data-bit flags
    WORD wSettableParity = 0;      // parity flags
    WORD wSettableStopBits = 0;    // stop-bit flags
    bool bConfigRead = false;      // the current settings below were read
    DWORD dwCurrentBaud = 0;       // the rate, e.g. 9600 (0 when not a listed one)
    BYTE byCurrentData = 8;        // 5 to 8
    BYTE byCurrentParity = 0;      // as SERIAL_PARITIES: 0 none, 1 even, 2 odd, 3 mark, 4 space
    BYTE byCurrentStop = 0;        // as SERIAL_STOP_BITS: 0 one, 2 two
    BYTE byRtsControl = RTS_CONTROL_DISABLE;
    bool bOutX = false;            // XON/XOFF on output
    bool bInX = false;             // XON/XOFF on input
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
    // hardware), in natural order, then the extra ports. The folders are parameters for tests.
    static std::vector<wxString> ListPorts(const wxString& strSysTty = "/sys/class/tty",
                                           const wxString& strDev = "/dev");
    // Ports listed after the system's own (a test's pseudo-terminals); empty by default.
    static void SetExtraPorts(const std::vector<wxString>& ports);

    // Opens the port as Open does, exclusively, and reads what it can do and how it is set;
    // false when it cannot be opened (info.bConfigRead false when its settings could not be read).
    static bool GetPortInfo(const wxString& strPort, SerialPortInfo& info);
    // What a terminal with these settings reports (the capabilities are the driver's).
    static void DescribeLine(const termios& tio, SerialPortInfo& info);

    // Turns terminal settings into the raw line the settings ask for; false when one of them
    // cannot be had. Open applies it to the device.
    static bool MakeLineSettings(termios& tio, DWORD dwBaud, WORD wData, WORD wParity, WORD wStop);

private:
    int m_fd = -1;
};
