// The world folder's change notice on Linux: inotify on the folder, read by
// a thread that sleeps in poll() until the kernel has something to say or
// the watch is stopped.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <thread>

#include "platform/WorldWatch.h"

namespace bw {
namespace {

// How long the folder must be quiet after a change before the notice goes
// out: a save is a burst of writes, a rename or two.
constexpr int kQuietMs = 40;

class InotifyWatch final : public WorldWatch {
public:
    InotifyWatch(int inotify, int stopRead, int stopWrite, std::vector<std::string> names, std::function<void()> wake)
        : inotify_(inotify), stopRead_(stopRead), stopWrite_(stopWrite), names_(std::move(names)),
          wake_(std::move(wake)) {
        thread_ = std::thread([this] { Run(); });
    }
    ~InotifyWatch() override {
        const char byte = 0;
        while (::write(stopWrite_, &byte, 1) < 0 && errno == EINTR) {
        }
        thread_.join();
        ::close(inotify_);
        ::close(stopRead_);
        ::close(stopWrite_);
    }
    bool TakeChange() override { return changed_.exchange(false); }

private:
    // True when the events read name one of the files watched; false when
    // the stop came or the descriptor failed.
    bool ReadEvents(bool& relevant) {
        alignas(struct inotify_event) char buffer[4096];
        const ssize_t n = ::read(inotify_, buffer, sizeof buffer);
        if (n <= 0) return n < 0 && (errno == EINTR || errno == EAGAIN);
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + at);
            // A lost queue may have held anything.
            if (event->mask & IN_Q_OVERFLOW) relevant = true;
            if (event->len > 0 && std::find(names_.begin(), names_.end(), std::string(event->name)) != names_.end())
                relevant = true;
            at += static_cast<ssize_t>(sizeof(struct inotify_event) + event->len);
        }
        return true;
    }

    void Run() {
        bool pending = false;
        for (;;) {
            pollfd fds[2] = {{inotify_, POLLIN, 0}, {stopRead_, POLLIN, 0}};
            // Asleep until something happens; once a change is pending, only
            // until the folder has been quiet long enough.
            const int ready = ::poll(fds, 2, pending ? kQuietMs : -1);
            if (ready < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (fds[1].revents) return;
            if (ready == 0) {
                pending = false;
                changed_ = true;
                if (wake_) wake_();
                continue;
            }
            if (fds[0].revents & POLLIN) {
                bool relevant = false;
                if (!ReadEvents(relevant)) return;
                pending = pending || relevant;
            } else if (fds[0].revents) {
                return;
            }
        }
    }

    int inotify_, stopRead_, stopWrite_;
    std::vector<std::string> names_;
    std::function<void()> wake_;
    std::atomic<bool> changed_{false};
    std::thread thread_;
};

}  // namespace

std::unique_ptr<WorldWatch> StartWorldWatch(const std::string& folder, const std::vector<std::string>& names,
                                            std::function<void()> wake) {
    const int inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify < 0) return nullptr;
    const uint32_t mask = IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                          IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
    if (::inotify_add_watch(inotify, folder.empty() ? "." : folder.c_str(), mask) < 0) {
        ::close(inotify);
        return nullptr;
    }
    int stop[2];
    if (::pipe2(stop, O_CLOEXEC) != 0) {
        ::close(inotify);
        return nullptr;
    }
    return std::make_unique<InotifyWatch>(inotify, stop[0], stop[1], names, std::move(wake));
}

}  // namespace bw
