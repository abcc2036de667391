// The ways a run can end early, as the DOS runtime reported them.
#pragma once
#include <stdexcept>
#include <string>

namespace bw {

// A failure the runtime stops the program with. what() is the exact text
// shown to the author ("File not found", "Disk full", ...); detail, when set,
// is shown on the line below it (the file an image error came from).
class FatalError : public std::runtime_error {
public:
    explicit FatalError(const std::string& message, std::string detail_ = {})
        : std::runtime_error(message), detail(std::move(detail_)) {}
    std::string detail;
};

// A write refused before any byte went out, for a reason of the world's
// own (its game text file leads to a file the editor writes): what() is
// the whole reason, with no file to name after it.
class RefusedWrite : public FatalError {
public:
    using FatalError::FatalError;
};

// A write refused because the part of the file it would replace is not
// what the editor last read of it (another program changed it): what() is
// the whole message for the bar. Nothing was written.
class UnseenChange : public FatalError {
public:
    using FatalError::FatalError;
};

// The author ended the program: "QUIT", or the window was closed.
struct ProgramExit {
    int status = 0;
};

// The window's close button: the platform throws it from its frame wait.
// Caught as a ProgramExit it ends the run; the editor may catch it first to
// keep unsaved changes from going with the window.
struct WindowClosed : ProgramExit {};

// Headless only: the scripted input ran out while the editor waited for more.
class ScriptExhausted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The runtime's error texts, spelt once.
inline constexpr const char* kFileNotFound = "File not found";
inline constexpr const char* kInputPastEnd = "Input past end of file";
inline constexpr const char* kBadFileMode = "Bad file mode";
inline constexpr const char* kDiskFull = "Disk full";
inline constexpr const char* kSubscriptOutOfRange = "Subscript out of range";
inline constexpr const char* kIllegalFunctionCall = "Illegal function call";
inline constexpr const char* kOutOfMemory = "Out of memory";
inline constexpr const char* kPermissionDenied = "Permission denied";
inline constexpr const char* kDeviceIOError = "Device I/O error";
inline constexpr const char* kNotRegularFile = "Not a regular file";

}  // namespace bw
