// Editing a JPEG in the desktop's image program: the program the MIME database opens
// "image/jpeg" with gets a file of our own in the private temporary folder; the call waits
// until it ends, with the application's windows disabled, and reads the file back. The file
// is removed on every path.
#pragma once

#include <cstdint>
#include <vector>

enum class EditResult {
    Edited,    // `edited` holds the file as the program left it
    Unchanged, // the file came back as it went (or the program handed it to one already running)
    NoEditor,  // no program is registered for JPEG pictures, or it could not be started
    Failed,    // the file could not be written or read back
};

EditResult EditJpegExternally(const std::vector<std::uint8_t>& jpeg, std::vector<std::uint8_t>& edited);
