// The world folder's change notice on Windows: ReadDirectoryChangesW on the
// folder, one overlapped read always outstanding, and a thread that sleeps
// in WaitForMultipleObjects until the read completes or the watch is
// stopped. Nothing wakes it while the folder is quiet.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/WorldWatch.h"
#include "platform/win32/Wide.h"

namespace bw {
namespace {

// How long the folder must be quiet after a change before the notice goes
// out: a save is a burst of writes, a rename or two.
constexpr DWORD kQuietMs = 40;

// Every kind of change that can touch a file's name or content: a save in
// place (size, last write), a new file renamed over the old (names), a
// change of the read-only mark (attributes).
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE |
                           FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_CREATION;

// Windows' names are the same whatever their case: GAMETEXT.DAT saved by
// another program is the world file.
bool SameName(const wchar_t* a, int aLength, const std::wstring& b) {
    return CompareStringOrdinal(a, aLength, b.data(), static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

class DirectoryWatch final : public WorldWatch {
public:
    DirectoryWatch(HANDLE folder, HANDLE changed, HANDLE stop, std::vector<std::wstring> names,
                   std::function<void()> wake)
        : folder_(folder), changedEvent_(changed), stop_(stop), names_(std::move(names)), wake_(std::move(wake)),
          buffer_(16 * 1024) {}
    ~DirectoryWatch() override {
        if (thread_.joinable()) {
            SetEvent(stop_);
            thread_.join();
        }
        CloseHandle(folder_);
        CloseHandle(changedEvent_);
        CloseHandle(stop_);
    }
    bool TakeChange() override { return changed_.exchange(false); }

    // The first read is started before the thread, so that a change made
    // as soon as the watch is returned is seen, and a refusal is known.
    bool Begin() {
        if (!StartRead()) return false;
        thread_ = std::thread([this] { Run(); });
        return true;
    }

private:
    // Starts the next read of the folder's changes; false when the system
    // refuses it (the folder gone, the handle broken).
    bool StartRead() {
        overlapped_ = OVERLAPPED{};
        overlapped_.hEvent = changedEvent_;
        return ReadDirectoryChangesW(folder_, buffer_.data(), static_cast<DWORD>(buffer_.size()), FALSE, kChanges,
                                     nullptr, &overlapped_, nullptr) != 0;
    }

    // True when the records read name one of the files watched. A read
    // that returned no records lost some (its buffer overflowed): they may
    // have held anything.
    bool Relevant(DWORD bytes) const {
        if (bytes == 0) return true;
        const auto* at = buffer_.data();
        const auto* end = buffer_.data() + bytes;
        for (;;) {
            const auto* record = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(at);
            const int length = static_cast<int>(record->FileNameLength / sizeof(wchar_t));
            for (const std::wstring& name : names_)
                if (SameName(record->FileName, length, name)) return true;
            if (record->NextEntryOffset == 0) return false;
            at += record->NextEntryOffset;
            if (at >= end) return false;
        }
    }

    // Ends the read still outstanding and waits for the system to let go
    // of the buffer, so that nothing writes into it once it is freed.
    void EndRead() {
        DWORD bytes = 0;
        CancelIoEx(folder_, &overlapped_);
        GetOverlappedResult(folder_, &overlapped_, &bytes, TRUE);
    }

    void Run() {
        bool pending = false;
        for (;;) {
            HANDLE events[2] = {stop_, changedEvent_};
            // Asleep until something happens; once a change is pending, only
            // until the folder has been quiet long enough.
            const DWORD ready = WaitForMultipleObjects(2, events, FALSE, pending ? kQuietMs : INFINITE);
            if (ready == WAIT_OBJECT_0) {
                EndRead();
                return;
            }
            if (ready == WAIT_TIMEOUT) {
                pending = false;
                changed_ = true;
                if (wake_) wake_();
                continue;
            }
            if (ready != WAIT_OBJECT_0 + 1) {
                EndRead();
                return;
            }
            DWORD bytes = 0;
            if (!GetOverlappedResult(folder_, &overlapped_, &bytes, FALSE)) {
                // The folder went away or the read broke: no more notices,
                // as on a system without them. A change already pending
                // still goes out.
                if (pending) {
                    changed_ = true;
                    if (wake_) wake_();
                }
                return;
            }
            pending = pending || Relevant(bytes);
            if (!StartRead()) {
                if (pending) {
                    changed_ = true;
                    if (wake_) wake_();
                }
                return;
            }
        }
    }

    HANDLE folder_, changedEvent_, stop_;
    std::vector<std::wstring> names_;
    std::function<void()> wake_;
    // DWORD-aligned, as the records in it must be.
    struct AlignedBuffer {
        explicit AlignedBuffer(size_t bytes) : words((bytes + sizeof(DWORD) - 1) / sizeof(DWORD)) {}
        uint8_t* data() { return reinterpret_cast<uint8_t*>(words.data()); }
        const uint8_t* data() const { return reinterpret_cast<const uint8_t*>(words.data()); }
        size_t size() const { return words.size() * sizeof(DWORD); }
        std::vector<DWORD> words;
    } buffer_;
    OVERLAPPED overlapped_{};
    std::atomic<bool> changed_{false};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<WorldWatch> StartWorldWatch(const std::string& folder, const std::vector<std::string>& names,
                                            std::function<void()> wake) {
    const std::wstring path = win32::Widen(folder.empty() ? std::string(".") : folder);
    // Every sharing mode: the watch must never stop another program from
    // saving, renaming or deleting in the folder, or the folder itself.
    HANDLE handle = CreateFileW(path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    HANDLE changed = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!changed || !stop) {
        if (changed) CloseHandle(changed);
        if (stop) CloseHandle(stop);
        CloseHandle(handle);
        return nullptr;
    }
    std::vector<std::wstring> wide;
    for (const std::string& name : names) wide.push_back(win32::Widen(name));
    auto watch = std::make_unique<DirectoryWatch>(handle, changed, stop, std::move(wide), std::move(wake));
    if (!watch->Begin()) return nullptr;
    return watch;
}

}  // namespace bw
