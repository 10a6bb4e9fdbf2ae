/*
 * Plays a line feed into simulated DAHDI files, answering open, read, ioctl and close from memory.
 * Each step takes one millisecond from the feed, queues signalling changes as events and gathers
 * audio into blocks, which the reader then collects through read and ioctl. A channel file yields
 * nothing until DAHDI_SPECIFY binds it to a channel. Every file is a real eventfd, so an event
 * loop can wait on it, and updateReadiness keeps it readable just while its channel has something
 * to tell. Requests outside a short list of passive ones are refused and recorded as violations,
 * and the fault methods change what later calls answer.
 */
#include "SimulatedDahdi.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include <sys/eventfd.h>
#include <unistd.h>

#include <dahdi/user.h>

namespace calllog {

namespace {

// The signalling slot is counted too, so the first span has channels 1-31 and the second 32-62.
constexpr int kChannelsPerSpan = 31;
constexpr int kSignallingSlot = 16;
// DAHDI keeps this many filled blocks for a reader that is behind, then drops audio.
constexpr std::size_t kBuffers = 16;
constexpr std::size_t kMostFds = 65536;

// Indexed by descriptor and kept outside the object, so a bare descriptor number is enough to ask
// about. Atomic, so that threads may ask while files open and close.
std::array<std::atomic<bool>, kMostFds> ownedFds{};
// Set by the constructor and cleared by the destructor, so this serves one living device at a
// time.
std::atomic<SimulatedDahdi*> currentDevice{nullptr};

// What a listener may ask. A new request needs a case here and another in ioctl's switch, or it
// ends in EINVAL.
bool allowed(unsigned long request) {
    switch (request) {
        case DAHDI_SPECIFY:
        case DAHDI_SET_BLOCKSIZE:
        case DAHDI_GET_BLOCKSIZE:
        case DAHDI_GET_PARAMS:
        case DAHDI_GETEVENT:
        case DAHDI_GETRXBITS:
        case DAHDI_SPANSTAT:
            return true;
        default:
            return false;
    }
}

}  // namespace

// lines_ takes its size from line_, so the class must declare line_ first: members are initialized
// in declaration order, not in the order written here.
SimulatedDahdi::SimulatedDahdi(std::unique_ptr<quindarel::r2::LineFeed> line,
                               std::vector<SpanTap> spans)
    : line_(std::move(line)), lines_(static_cast<std::size_t>(line_->links())) {
    // Channels are numbered straight on through the spans in the order given, so the second span's
    // slot 16 is channel 47.
    int first = 1;
    for (const SpanTap& tap : spans) {
        spans_.push_back({tap, first, 0, 0, false, false});
        for (int pos = 1; pos <= kChannelsPerSpan; ++pos) {
            Channel channel;
            channel.span = tap.number;
            channel.chanpos = pos;
            channels_[first + pos - 1] = channel;
        }
        first += kChannelsPerSpan;
    }
    currentDevice = this;
}

// Closes whatever the reader left open, so descriptors do not leak from one device to the next.
SimulatedDahdi::~SimulatedDahdi() {
    currentDevice = nullptr;
    for (const auto& [fd, file] : files_) {
        // Unmarked before the close, since the system may hand the same number to another file
        // straight afterwards.
        ownedFds[static_cast<std::size_t>(fd)] = false;
        ::close(fd);
    }
}

bool SimulatedDahdi::owns(int fd) {
    // The range is checked before the table is indexed; a number outside it counts as not owned.
    return fd >= 0 && static_cast<std::size_t>(fd) < kMostFds &&
           ownedFds[static_cast<std::size_t>(fd)];
}

void SimulatedDahdi::noteWrite(int fd) {
    // With no device alive there is nobody to report to, and the write goes unrecorded.
    if (SimulatedDahdi* device = currentDevice) {
        device->violate("write on fd " + std::to_string(fd));
    }
}

bool SimulatedDahdi::step() {
    // Once the feed has ended it is not asked again, time stands still and every later step
    // returns false.
    if (ended_ || !line_->tick(ms_, lines_)) {
        ended_ = true;
        return false;
    }
    for (auto& [channo, channel] : channels_) {
        const Span* tapping = span(channel.span);
        // Slot 16 cannot be opened, so it gets neither bits nor audio. A removed span falls
        // silent, though its channels keep what was already queued.
        if (channel.chanpos == kSignallingSlot || tapping->gone) {
            continue;
        }
        // Skips the signalling slot: positions 1-15 are slots 1-15 and positions 17-31 are slots
        // 16-30.
        const int slot = channel.chanpos < kSignallingSlot ? channel.chanpos : channel.chanpos - 1;
        const auto& tick =
            lines_[static_cast<std::size_t>(tapping->tap.link)].slots[static_cast<std::size_t>(
                slot - 1)][static_cast<std::size_t>(tapping->tap.direction)];
        // Compared before rxbits is overwritten below. A closed channel gets no event, but its
        // bits are still followed, so whoever opens it later reads the current ones.
        if (channel.fd >= 0 && tick.cas != channel.rxbits) {
            channel.events.push_back(DAHDI_EVENT_BITSCHANGED);
        }
        channel.rxbits = tick.cas;
        if (channel.fd < 0 || channel.stalled) {
            continue;
        }
        channel.filling.insert(channel.filling.end(), tick.alaw.begin(), tick.alaw.end());
        // At 8000 samples a second, a block of 160 bytes is full after 20 ms.
        if (static_cast<int>(channel.filling.size()) >= channel.blockSize) {
            // With all buffers waiting, the new block is the one lost and the older ones stay: 16
            // blocks of 160 bytes hold 320 ms.
            if (channel.full.size() < kBuffers) {
                channel.full.push_back(std::move(channel.filling));
            }
            // Needed on both paths: it discards a dropped block, and it leaves a moved-from vector
            // surely empty.
            channel.filling.clear();
        }
        updateReadiness(channel.fd);
    }
    ++ms_;
    return true;
}

bool SimulatedDahdi::pending() const {
    // Reads the flags updateReadiness keeps, so no descriptor has to be polled.
    return std::any_of(files_.begin(), files_.end(),
                       [](const auto& entry) { return entry.second.signalled; });
}

// The new state shows in DAHDI_SPANSTAT either way. Without raiseEvent no channel is woken, so
// only a reader that asks for the status will notice. The number must be one of the spans given to
// the constructor.
void SimulatedDahdi::setAlarms(int number, int alarms, bool raiseEvent) {
    Span* s = span(number);
    s->alarms = alarms;
    if (!raiseEvent) {
        return;
    }
    for (auto& [channo, channel] : channels_) {
        if (channel.span == number && channel.fd >= 0) {
            // Each open channel of the span gets its own copy; an alarm value of 0 is reported as
            // the alarm's end.
            channel.events.push_back(alarms != 0 ? DAHDI_EVENT_ALARM : DAHDI_EVENT_NOALARM);
            updateReadiness(channel.fd);
        }
    }
}

// Slips add up, and show only in a /proc page opened afterwards.
void SimulatedDahdi::addSlips(int number, int slips) {
    span(number)->slips += slips;
}

// Hides the span from new lookups: its page, DAHDI_SPECIFY, DAHDI_GET_PARAMS and DAHDI_SPANSTAT
// fail, while channels already open go on receiving.
void SimulatedDahdi::hideSpan(int number) {
    span(number)->hidden = true;
}

// Unlike hiding, this ends open channels too: they become readable for good, so a waiting reader
// wakes, and their ioctls answer ENODEV.
void SimulatedDahdi::removeSpan(int number) {
    span(number)->gone = true;
    for (auto& [channo, channel] : channels_) {
        if (channel.span == number) {
            channel.gone = true;
            if (channel.fd >= 0) {
                channel.events.push_back(DAHDI_EVENT_REMOVED);
                updateReadiness(channel.fd);
            }
        }
    }
}

// Takes effect when the channel is next specified; a file already bound to it is not disturbed. An
// unknown channel number throws.
void SimulatedDahdi::refuseChannel(int channo, int error) {
    channels_.at(channo).refuse = error;
}

void SimulatedDahdi::failReads(int channo, int error) {
    Channel& channel = channels_.at(channo);
    channel.failReads = error;
    // Wakes a waiting reader at once, so that it meets the error without new audio. An error of 0
    // ends the fault.
    if (channel.fd >= 0) {
        updateReadiness(channel.fd);
    }
}

// Audio stops arriving although the file stays open and reports no error; blocks already filled
// can still be read.
void SimulatedDahdi::stallChannel(int channo) {
    channels_.at(channo).stalled = true;
}

// Channel 0 stands for every bound channel. Files not bound to a channel are never affected.
void SimulatedDahdi::failIoctl(unsigned long request, int channo, int error) {
    ioctlFaults_[{request, channo}] = error;
}

// Counts calls on all files together, refused and failed ones included.
int SimulatedDahdi::ioctlCount(unsigned long request) const {
    const auto it = ioctlCounts_.find(request);
    return it == ioctlCounts_.end() ? 0 : it->second;
}

int SimulatedDahdi::openReadOnly(const char* path) {
    const std::string name(path);
    // Starts as an unbound channel file, which is what "/dev/dahdi/channel" keeps; the other paths
    // change the kind.
    File file{Kind::Channel, 0, {}, 0, false};
    if (name == "/dev/dahdi/ctl") {
        file.kind = Kind::Control;
    } else if (name.rfind("/proc/dahdi/", 0) == 0) {
        // 12 is the length of "/proc/dahdi/", so "/proc/dahdi/3" leaves "3".
        const Span* s = span(std::atoi(name.c_str() + 12));
        if (s == nullptr || s->hidden || s->gone) {
            return fail(ENOENT);
        }
        file.kind = Kind::Proc;
        // The page is fixed at opening, so a reader taking it in pieces sees one consistent text.
        file.text = procText(*s);
    } else if (name != "/dev/dahdi/channel") {
        return fail(ENOENT);
    }
    // Starts at zero, so it is not readable yet. Control and /proc files stay that way, as only
    // channels are ever signalled.
    const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    ownedFds[static_cast<std::size_t>(fd)] = true;
    files_[fd] = file;
    return fd;
}

int SimulatedDahdi::close(int fd) {
    const auto it = files_.find(fd);
    if (it == files_.end()) {
        violate("close of a file the device never opened: " + std::to_string(fd));
        return fail(EBADF);
    }
    // Done before the file is erased, because channelOf finds the channel through it. Dropping the
    // queues lets the next reader start afresh, and fd -1 makes the channel free to specify again.
    if (Channel* channel = channelOf(fd)) {
        channel->fd = -1;
        channel->filling.clear();
        channel->full.clear();
        channel->events.clear();
        channel->frontRead = 0;
    }
    files_.erase(it);
    ownedFds[static_cast<std::size_t>(fd)] = false;
    ::close(fd);
    return 0;
}

ssize_t SimulatedDahdi::read(int fd, void* buffer, std::size_t size) {
    const auto it = files_.find(fd);
    if (it == files_.end()) {
        return fail(EBADF);
    }
    File& file = it->second;
    if (file.kind == Kind::Proc) {
        // At the end of the page n is 0, which the reader sees as end of file.
        const std::size_t n = std::min(size, file.text.size() - file.at);
        std::memcpy(buffer, file.text.data() + file.at, n);
        file.at += n;
        return static_cast<ssize_t>(n);
    }
    Channel* channel = channelOf(fd);
    if (channel == nullptr) {
        return fail(EINVAL);
    }
    ssize_t result = 0;
    // The order matters: queued events hide everything else, so the reader must collect them with
    // DAHDI_GETEVENT before it gets audio or any other error.
    if (!channel->events.empty()) {
        result = fail(ELAST);
    } else if (channel->gone) {
        result = fail(ENODEV);
    } else if (channel->failReads != 0) {
        result = fail(channel->failReads);
    } else if (channel->full.empty()) {
        result = fail(EAGAIN);
    } else {
        const std::vector<uint8_t>& block = channel->full.front();
        // A read never runs over into the next block; frontRead remembers how much of this one is
        // gone.
        std::size_t n = std::min(size, block.size() - channel->frontRead);
        if (!splits_.empty()) {
            // Forces short reads, going round the list of sizes. With the single size 100, a block
            // of 160 comes out as 100 and then 60.
            n = std::min(n, static_cast<std::size_t>(splits_[nextSplit_++ % splits_.size()]));
        }
        std::memcpy(buffer, block.data() + channel->frontRead, n);
        channel->frontRead += n;
        // The block is popped only after its bytes are copied, as `block` refers to the queue's
        // front.
        if (channel->frontRead == block.size()) {
            channel->full.pop_front();
            channel->frontRead = 0;
        }
        result = static_cast<ssize_t>(n);
    }
    // Taking the last block can leave nothing to read, and the descriptor must then go quiet.
    updateReadiness(fd);
    return result;
}

int SimulatedDahdi::ioctl(int fd, unsigned long request, void* argument) {
    ++ioctlCounts_[request];
    const auto it = files_.find(fd);
    if (it == files_.end()) {
        return fail(EBADF);
    }
    if (!allowed(request)) {
        char text[64];
        std::snprintf(text, sizeof text, "ioctl 0x%lx", request);
        violate(text);
        return fail(EINVAL);
    }
    Channel* channel = channelOf(fd);
    const int channo = channel != nullptr ? it->second.channo : 0;
    // A fault set for this very channel wins over one set for all of them. An unbound file looks
    // up 0 twice and the condition below rejects it.
    for (const int key : {channo, 0}) {
        const auto fault = ioctlFaults_.find({request, key});
        if (fault != ioctlFaults_.end() && (key != 0 || channel != nullptr)) {
            return fail(fault->second);
        }
    }
    if (channel != nullptr && channel->gone) {
        return fail(ENODEV);
    }
    int* value = static_cast<int*>(argument);
    switch (request) {
        case DAHDI_SPECIFY: {
            const auto target = channels_.find(*value);
            // Only a channel file can be bound, and only once; to change channel the reader must
            // open another.
            if (it->second.kind != Kind::Channel || it->second.channo != 0) {
                return fail(EINVAL);
            }
            if (target == channels_.end() || target->second.chanpos == kSignallingSlot ||
                span(target->second.span)->hidden) {
                return fail(ENXIO);
            }
            if (target->second.refuse != 0) {
                return fail(target->second.refuse);
            }
            // One reader at a time holds a channel, until close releases it.
            if (target->second.fd >= 0) {
                return fail(EBUSY);
            }
            // The link is kept on both sides: step goes from channel to file, and channelOf from
            // file to channel.
            target->second.fd = fd;
            it->second.channo = *value;
            return 0;
        }
        case DAHDI_SET_BLOCKSIZE:
            if (channel == nullptr) {
                return fail(EINVAL);
            }
            // Another size is recorded as a violation but still applied, so the run goes on with
            // the blocks the reader asked for.
            if (*value != 160) {
                violate("block size " + std::to_string(*value));
            }
            channel->blockSize = *value;
            return 0;
        case DAHDI_GET_BLOCKSIZE:
            if (channel == nullptr) {
                return fail(EINVAL);
            }
            *value = channel->blockSize;
            return 0;
        case DAHDI_GETEVENT:
            if (channel == nullptr) {
                return fail(EINVAL);
            }
            *value = DAHDI_EVENT_NONE;
            // Hands out one event a call, oldest first, so a reader repeats the request until it
            // gets DAHDI_EVENT_NONE.
            if (!channel->events.empty()) {
                *value = channel->events.front();
                channel->events.pop_front();
            }
            updateReadiness(fd);
            return 0;
        case DAHDI_GETRXBITS:
            if (channel == nullptr) {
                return fail(EINVAL);
            }
            *value = channel->rxbits;
            return 0;
        case DAHDI_GET_PARAMS: {
            auto* params = static_cast<dahdi_params*>(argument);
            // A bound file answers for its own channel whatever the caller filled in; an unbound
            // one, such as the control file, takes the number from the structure. It is read here
            // because the structure is cleared below.
            const int number = channel != nullptr ? it->second.channo : params->channo;
            const auto found = channels_.find(number);
            if (found == channels_.end() || span(found->second.span)->hidden) {
                return fail(EINVAL);
            }
            *params = dahdi_params{};
            params->channo = number;
            params->spanno = found->second.span;
            params->chanpos = found->second.chanpos;
            params->sigtype = DAHDI_SIG_CAS;
            params->curlaw = DAHDI_LAW_ALAW;
            params->rxbits = found->second.rxbits;
            return 0;
        }
        case DAHDI_SPANSTAT: {
            auto* info = static_cast<dahdi_spaninfo*>(argument);
            int number = info->spanno;
            // Span 0 means the span of the file's own channel; an unbound file has to name one.
            if (number == 0 && channel != nullptr) {
                number = channel->span;
            }
            const Span* s = span(number);
            if (s == nullptr || s->hidden || s->gone) {
                return fail(EINVAL);
            }
            *info = dahdi_spaninfo{};
            info->spanno = number;
            info->alarms = s->alarms;
            // 30 channels carry calls; the total of 31 includes the signalling slot.
            info->numchans = kChannelsPerSpan - 1;
            info->totalchans = kChannelsPerSpan;
            info->totalspans = static_cast<int>(spans_.size());
            return 0;
        }
        default:
            return fail(EINVAL);
    }
}

// Fails as a system call does, with -1 and errno, so callers can return its result directly.
int SimulatedDahdi::fail(int error) {
    errno = error;
    return -1;
}

// Only takes note, so the run continues and a test can check the whole list at its end.
void SimulatedDahdi::violate(std::string what) {
    violations_.push_back(std::move(what));
}

// Must follow each change to a channel's events, full blocks, removal or read fault, or the event
// loop sleeps through it or wakes for nothing.
void SimulatedDahdi::updateReadiness(int fd) {
    File& file = files_.at(fd);
    bool ready = false;
    if (const Channel* channel = channelOf(fd)) {
        ready = !channel->events.empty() || !channel->full.empty() || channel->gone ||
                channel->failReads != 0;
    }
    // Acts only when readiness changes: writing 1 makes the eventfd readable, and one read sets it
    // back to zero.
    if (ready && !file.signalled) {
        eventfd_write(fd, 1);
    } else if (!ready && file.signalled) {
        eventfd_t count = 0;
        eventfd_read(fd, &count);
    }
    file.signalled = ready;
}

SimulatedDahdi::Channel* SimulatedDahdi::channelOf(int fd) {
    const auto it = files_.find(fd);
    // Control files, /proc pages and channel files not yet specified all come back as null, which
    // callers take as having no channel.
    if (it == files_.end() || it->second.kind != Kind::Channel || it->second.channo == 0) {
        return nullptr;
    }
    return &channels_.at(it->second.channo);
}

// Spans are added only in the constructor, so the pointer stays valid for the device's lifetime.
// An unknown number gives null.
SimulatedDahdi::Span* SimulatedDahdi::span(int number) {
    for (Span& s : spans_) {
        if (s.tap.number == number) {
            return &s;
        }
    }
    return nullptr;
}

// As the driver writes the span's page: the counter's line only once it is not zero.
std::string SimulatedDahdi::procText(const Span& s) {
    // Appended piece by piece onto the one string: no temporaries joined in front of it.
    const std::string span = std::to_string(s.tap.number);
    std::string text;
    text.append("Span ").append(span).append(": SIM/").append(span);
    text.append(" \"Simulated E1\" HDB3/CAS/CRC4\n\n");
    if (s.slips != 0) {
        text.append("\tTiming slips: ").append(std::to_string(s.slips)).append("\n");
    }
    text.append("\n");
    for (int pos = 1; pos <= kChannelsPerSpan; ++pos) {
        // Device-wide number first, then span and position: span 2's first line reads "32
        // SIM/2/1".
        text.append("\t").append(std::to_string(s.firstChannel + pos - 1));
        text.append(" SIM/").append(span).append("/").append(std::to_string(pos)).append("\n");
    }
    return text;
}

}  // namespace calllog
