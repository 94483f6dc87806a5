/*
 * Drives the SANE library to list devices, read a device's choices and scan one picture into a
 * wxImage. A live Use must span the other calls, which fail while the library is not initialised.
 * Scan opens the device, sets mode and resolution, then lets ReadPicture fetch frame after frame
 * while Frames merges them into one RGB image. The mutex g_call serialises library calls and also
 * guards the use count; sane_cancel from ScanControl goes around it, because a blocked read may be
 * holding it. Handles stay inside one function and are closed there.
 */
#include "Sane.h"

#include <sane/sane.h>
#include <sane/saneopts.h>

#include <algorithm>
#include <cstring>

namespace sane {

namespace {

std::mutex g_call;  // one library call at a time
// Counts the living Use objects; read and changed only with g_call held.
int g_users = 0;
bool g_initialised = false;

wxString Text(SANE_String_Const s) { return s ? wxString::FromUTF8(s) : wxString(); }

// The resolutions offered when the device gives a range: the usual steps within it.
std::vector<int> StepsWithin(int low, int high, int current)
{
    // With a range of 75 to 600 and a current value of 240 the result is 75, 100, 150, 200, 240,
    // 300, 400, 600. The current value is kept even though it is no usual step, so that it can be
    // offered as the selected one.
    std::vector<int> steps;
    for (int dpi : {50, 75, 100, 150, 200, 300, 400, 600, 1200})
        if (dpi >= low && dpi <= high)
            steps.push_back(dpi);
    if (current > 0 && std::find(steps.begin(), steps.end(), current) == steps.end())
        steps.push_back(current);
    std::sort(steps.begin(), steps.end());
    return steps;
}

// Fixed values carry 16 fraction bits: 300 dpi is stored as 300 * 65536. Adding 0.5 rounds to the
// nearest whole number, so 299.99 reads as 300 rather than 299.
int ToDpi(SANE_Value_Type type, SANE_Word w) { return type == SANE_TYPE_FIXED ? static_cast<int>(SANE_UNFIX(w) + 0.5) : w; }
SANE_Word FromDpi(SANE_Value_Type type, int dpi) { return type == SANE_TYPE_FIXED ? SANE_FIX(dpi) : dpi; }

// The number of the named option, or -1.
int FindOption(SANE_Handle handle, const char* name)
{
    // Option 0 holds the number of options, so the search starts at 1; a null descriptor marks the
    // end. Inactive options are passed over, as the device does not let them be read or set at
    // present.
    for (SANE_Int i = 1;; ++i) {
        const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, i);
        if (!d)
            return -1;
        if (d->name && std::strcmp(d->name, name) == 0 && SANE_OPTION_IS_ACTIVE(d->cap))
            return i;
    }
}

void ReadMode(SANE_Handle handle, Options& options)
{
    const int n = FindOption(handle, SANE_NAME_SCAN_MODE);
    if (n < 0)
        return;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, n);
    if (d->type != SANE_TYPE_STRING || d->constraint_type != SANE_CONSTRAINT_STRING_LIST)
        return;
    // The list ends with a null pointer.
    for (const SANE_String_Const* s = d->constraint.string_list; *s; ++s)
        options.modes.push_back(Text(*s));
    // One zero byte more than the option's size keeps the text terminated whatever the device
    // writes, and a size of 0 still gives a valid buffer.
    std::vector<char> value(std::max<SANE_Int>(d->size, 1) + 1, 0);
    if (sane_control_option(handle, n, SANE_ACTION_GET_VALUE, value.data(), nullptr) == SANE_STATUS_GOOD)
        options.mode = wxString::FromUTF8(value.data());
}

void ReadResolution(SANE_Handle handle, Options& options)
{
    const int n = FindOption(handle, SANE_NAME_SCAN_RESOLUTION);
    if (n < 0)
        return;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, n);
    // The option must be a single word, since the value is read straight into one SANE_Word; a
    // longer one would write past it.
    if ((d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != sizeof(SANE_Word))
        return;
    SANE_Word current = 0;
    if (sane_control_option(handle, n, SANE_ACTION_GET_VALUE, &current, nullptr) == SANE_STATUS_GOOD)
        options.resolution = ToDpi(d->type, current);
    if (d->constraint_type == SANE_CONSTRAINT_WORD_LIST) {
        // Element 0 is the number of entries, and the values follow from 1 to that number.
        for (SANE_Int i = 1; i <= d->constraint.word_list[0]; ++i)
            options.resolutions.push_back(ToDpi(d->type, d->constraint.word_list[i]));
    } else if (d->constraint_type == SANE_CONSTRAINT_RANGE) {
        // Uses the current resolution, which is why it is read before the constraint is looked at.
        options.resolutions = StepsWithin(ToDpi(d->type, d->constraint.range->min), ToDpi(d->type, d->constraint.range->max),
                                          options.resolution);
    } else if (options.resolution > 0) {
        // Without a constraint the current value is the only one known to work.
        options.resolutions.push_back(options.resolution);
    }
}

void SetMode(SANE_Handle handle, const wxString& mode)
{
    const int n = FindOption(handle, SANE_NAME_SCAN_MODE);
    if (n < 0 || mode.empty())
        return;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, n);
    std::vector<char> value(std::max<SANE_Int>(d->size, 1) + 1, 0);
    const wxScopedCharBuffer utf8 = mode.utf8_str();
    // Copies at most one byte less than the zeroed buffer holds, so the last byte stays as the
    // terminator.
    std::strncpy(value.data(), utf8.data(), value.size() - 1);
    sane_control_option(handle, n, SANE_ACTION_SET_VALUE, value.data(), nullptr);
}

void SetResolution(SANE_Handle handle, int dpi)
{
    const int n = FindOption(handle, SANE_NAME_SCAN_RESOLUTION);
    if (n < 0 || dpi <= 0)
        return;
    const SANE_Option_Descriptor* d = sane_get_option_descriptor(handle, n);
    if ((d->type != SANE_TYPE_INT && d->type != SANE_TYPE_FIXED) || d->size != sizeof(SANE_Word))
        return;
    SANE_Word value = FromDpi(d->type, dpi);
    sane_control_option(handle, n, SANE_ACTION_SET_VALUE, &value, nullptr);
}

// One sample of `depth` bits (1, 8 or 16) at index i of a line, as 0..255. A 1-bit sample
// set means black.
unsigned char Sample(const unsigned char* line, int depth, int i)
{
    switch (depth) {
    case 1:
        // The leftmost pixel is the highest bit: sample 10 is in byte 1 under mask 0x20.
        return (line[i / 8] & (0x80 >> (i % 8))) ? 0 : 255;
    case 16: {
        std::uint16_t v;
        std::memcpy(&v, line + 2 * i, 2); // the library delivers 16-bit samples in host order
        // Keeps the high byte: 0x12FF becomes 0x12.
        return static_cast<unsigned char>(v >> 8);
    }
    default:
        return line[i];
    }
}

// The frames of one picture: a grey or colour frame, or a red, a green and a blue one.
class Frames {
public:
    // Merges one frame into the picture; false refuses the format. The first frame fixes the size,
    // and later ones must have the same width.
    bool Add(const SANE_Parameters& p, const std::vector<unsigned char>& data)
    {
        if (p.depth != 1 && p.depth != 8 && p.depth != 16)
            return false;
        if (p.pixels_per_line <= 0 || p.bytes_per_line <= 0)
            return false;
        // The height comes from the bytes received, not from p.lines, which is -1 when the device
        // does not know it beforehand. An incomplete last line is dropped: 1000 bytes at 300 a
        // line make 3 lines.
        const int lines = static_cast<int>(data.size() / p.bytes_per_line);
        if (lines <= 0)
            return false;
        if (!m_image.IsOk()) {
            // Cleared to black, so that single-colour frames can each fill their own channel.
            m_image.Create(p.pixels_per_line, lines, true);
        } else if (m_image.GetWidth() != p.pixels_per_line) {
            return false;
        }
        const int height = std::min(lines, m_image.GetHeight());
        unsigned char* rgb = m_image.GetData();
        for (int y = 0; y < height; ++y) {
            // Source lines are stepped by bytes_per_line, which may include padding; the image's
            // lines are packed at 3 bytes a pixel.
            const unsigned char* line = data.data() + static_cast<size_t>(y) * p.bytes_per_line;
            unsigned char* out = rgb + static_cast<size_t>(y) * p.pixels_per_line * 3;
            for (int x = 0; x < p.pixels_per_line; ++x) {
                switch (p.format) {
                case SANE_FRAME_GRAY:
                    out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = Sample(line, p.depth, x);
                    break;
                case SANE_FRAME_RGB:
                    for (int c = 0; c < 3; ++c)
                        out[3 * x + c] = Sample(line, p.depth, 3 * x + c);
                    break;
                case SANE_FRAME_RED:
                case SANE_FRAME_GREEN:
                case SANE_FRAME_BLUE:
                    // Red, green and blue are consecutive codes, so the difference is the channel
                    // 0, 1 or 2.
                    out[3 * x + (p.format - SANE_FRAME_RED)] = Sample(line, p.depth, x);
                    break;
                default:
                    return false;
                }
            }
        }
        return true;
    }
    wxImage& Image() { return m_image; }

private:
    wxImage m_image;
};

} // namespace

// The first Use initialises the library and later ones share its outcome; a failed start is tried
// again only once the count has gone back to 0.
Use::Use()
{
    std::lock_guard lock(g_call);
    if (g_users == 0) {
        SANE_Int version = 0;
        g_initialised = sane_init(&version, nullptr) == SANE_STATUS_GOOD;
    }
    // Counted after a failure too, because the destructor always takes one off.
    ++g_users;
    m_ok = g_initialised;
}

Use::~Use()
{
    std::lock_guard lock(g_call);
    if (--g_users == 0 && g_initialised) {
        // This also closes devices still open, so a Use has to outlive any scan in progress.
        sane_exit();
        g_initialised = false;
    }
}

bool ListDevices(std::vector<Device>& devices)
{
    devices.clear();
    std::lock_guard lock(g_call);
    if (!g_initialised)
        return false;
    const SANE_Device** list = nullptr;
    // SANE_FALSE includes devices reached over the network, which can make the call slow.
    if (sane_get_devices(&list, SANE_FALSE) != SANE_STATUS_GOOD || !list)
        return false;
    for (; *list; ++list) {
        const SANE_Device* d = *list;
        wxString label = Text(d->vendor) + " " + Text(d->model);
        label.Trim(true).Trim(false);
        if (label.empty())
            label = Text(d->name);
        if (d->type && *d->type)
            label += " (" + Text(d->type) + ")";
        // The list belongs to the library and holds only until the next query, so the texts are
        // copied.
        devices.push_back({Text(d->name), label});
    }
    return true;
}

// Still true when the device lacks a mode or resolution option; those fields then keep their
// defaults.
bool ReadOptions(const wxString& device, Options& options)
{
    options = Options();
    std::lock_guard lock(g_call);
    if (!g_initialised)
        return false;
    SANE_Handle handle = nullptr;
    if (sane_open(device.utf8_str(), &handle) != SANE_STATUS_GOOD)
        return false;
    ReadMode(handle, options);
    ReadResolution(handle, options);
    sane_close(handle);
    return true;
}

void ScanControl::Cancel()
{
    // Set before the lock, so that a scan without a handle yet finds it at its first check.
    // Nothing sets it back: each scan needs a fresh ScanControl.
    m_cancelled = true;
    std::lock_guard lock(m_mutex);
    // Called without g_call, which the scanning thread may hold inside a blocking read; waiting
    // for it would delay the stop until that read returned.
    if (m_handle)
        sane_cancel(static_cast<SANE_Handle>(m_handle));
}

void ScanControl::Attach(void* handle)
{
    std::lock_guard lock(m_mutex);
    m_handle = handle;
}

// Waits for a Cancel already using the handle; afterwards none can reach it, so it must come
// before sane_close.
void ScanControl::Detach()
{
    std::lock_guard lock(m_mutex);
    m_handle = nullptr;
}

namespace {

ScanResult Failed(SANE_Status status, wxString& error)
{
    error = Text(sane_strstatus(status));
    return ScanResult::Failed;
}

// Reads the frames of one picture from an open device.
ScanResult ReadPicture(SANE_Handle handle, ScanControl& control, wxImage& image, wxString& error)
{
    // Each turn of the outer loop reads one frame; a device that scans in three passes takes three
    // turns, each with its own sane_start. The lock is taken per call rather than for the whole
    // picture.
    Frames frames;
    for (;;) {
        if (control.IsCancelled())
            return ScanResult::Cancelled;
        SANE_Status status;
        {
            std::lock_guard lock(g_call);
            status = sane_start(handle);
        }
        // Cancellation is looked at before the other errors, so that a stop by the user is not
        // reported as a failure.
        if (status == SANE_STATUS_CANCELLED || control.IsCancelled())
            return ScanResult::Cancelled;
        if (status != SANE_STATUS_GOOD)
            return Failed(status, error);
        // Asked for after sane_start, when the values are exact and no longer estimates.
        SANE_Parameters p{};
        {
            std::lock_guard lock(g_call);
            status = sane_get_parameters(handle, &p);
        }
        if (status != SANE_STATUS_GOOD)
            return Failed(status, error);
        std::vector<unsigned char> data;
        if (p.lines > 0)
            data.reserve(static_cast<size_t>(p.lines) * p.bytes_per_line);
        std::vector<unsigned char> chunk(64 * 1024);
        for (;;) {
            SANE_Int len = 0;
            {
                std::lock_guard lock(g_call);
                status = sane_read(handle, chunk.data(), static_cast<SANE_Int>(chunk.size()), &len);
            }
            // The end of this frame, not necessarily of the picture; last_frame below decides
            // that.
            if (status == SANE_STATUS_EOF)
                break;
            if (status == SANE_STATUS_CANCELLED || control.IsCancelled())
                return ScanResult::Cancelled;
            if (status != SANE_STATUS_GOOD)
                return Failed(status, error);
            // A read may deliver less than the chunk, so only len bytes are taken.
            data.insert(data.end(), chunk.begin(), chunk.begin() + len);
        }
        if (!frames.Add(p, data)) {
            error = "unsupported picture format";
            return ScanResult::Failed;
        }
        if (p.last_frame)
            break;
    }
    image = frames.Image();
    return image.IsOk() ? ScanResult::Ok : ScanResult::Failed;
}

} // namespace

ScanResult Scan(const ScanRequest& request, ScanControl& control, wxImage& image, wxString& error)
{
    image = wxImage();
    // Stays empty when the scan is cancelled.
    error.clear();
    SANE_Handle handle = nullptr;
    {
        // Released before ReadPicture, which locks g_call itself; the mutex is not recursive, so
        // holding it would deadlock.
        std::lock_guard lock(g_call);
        if (!g_initialised) {
            error = "scanner library not available";
            return ScanResult::Failed;
        }
        const SANE_Status status = sane_open(request.device.utf8_str(), &handle);
        if (status != SANE_STATUS_GOOD)
            return Failed(status, error);
        // Each setter looks up its option afresh, since setting one may change the descriptors of
        // others.
        SetMode(handle, request.mode);
        SetResolution(handle, request.resolution);
    }
    control.Attach(handle);
    const ScanResult result = ReadPicture(handle, control, image, error);
    // Before the lock and the close, so that Cancel never meets a closed handle.
    control.Detach();
    std::lock_guard lock(g_call);
    sane_cancel(handle); // ends the scan, which the library asks for after the last frame too
    sane_close(handle);
    if (result != ScanResult::Ok)
        image = wxImage();
    return result;
}

} // namespace sane
