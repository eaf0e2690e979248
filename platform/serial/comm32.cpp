/*
 * Drives a serial line through the Linux terminal interface and reports what happens on it as
 * events. Open configures the descriptor, starts a watch for line failure and, unless FSimple is
 * set, an event thread. That thread only detects changes; it hands them to the owner's thread,
 * where the event handlers run. Reads and writes do not block, and what the driver does not take
 * at once waits in FWriteOS and goes out before anything newer. A line found gone is closed first
 * and then reported through lost. Settings made while the port is closed stay in their fields
 * until the next Open.
 */
#include "platform/serial/comm32.h"

#include "platform/serial/comm32_speed.h"
#include "platform/serial/serial_port.h"

#include <QPointer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {
namespace comm32_unit {

// Indexed by TBaudRate, so the order must follow its values from cbr110 to cbr256000.
constexpr int32_t baud_rates[] = {110,   300,   600,   1200,  2400,  4800,   9600,  14400,
                                  19200, 38400, 56000, 57600, 115200, 128000, 256000};

void set_flag(tcflag_t& flags, tcflag_t flag, bool on)
{
    if (on)
        flags |= flag;
    else
        flags &= ~flag;
}

// How often the event thread looks at the line.
constexpr int watch_ms = 5;

}  // namespace comm32_unit
}  // namespace

// A value outside the enumeration gives 0 and does not read past the table.
int32_t baud_of(TBaudRate rate)
{
    return rate >= cbr110 && rate <= cbr256000 ? comm32_unit::baud_rates[rate] : 0;
}

TCustomComm32::TCustomComm32(QObject* parent) : QObject(parent)
{
    connect(&watch_, &line_watch::failed, this, &TCustomComm32::lose);
}

TCustomComm32::~TCustomComm32()
{
    Close();
}

// A name known to serial_port wins, then an absolute path as it stands. Any other name gives an
// empty string, which Open reports as ENOENT without trying a device.
QString comm32_device_of(const QString& name)
{
    const QString mapped = serial_port::device_of_entry(name);
    if (!mapped.isEmpty())
        return mapped;
    return name.startsWith(u'/') ? name : QString();
}

// OnOpen is called whether this succeeds or not, and error tells the outcome. A line that opens
// but refuses its settings stays open and still reports the error.
void TCustomComm32::Open()
{
    Close();
    errno = 0;
    int32_t provider_subtype = 0;
    int32_t error = 0;
    const QString device = comm32_device_of(FDeviceName);
    if (device.isEmpty()) {
        error = ENOENT;
    } else {
        // O_NOCTTY keeps the device from becoming the controlling terminal, O_NONBLOCK keeps open
        // from waiting for a carrier and transfers from blocking, and O_CLOEXEC keeps started
        // programs from inheriting the line.
        FHandle = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (FHandle < 0)
            error = errno;
    }
    if (FHandle >= 0) {
        termios block{};
        if (::ioctl(FHandle, TIOCEXCL) != 0 || ::tcgetattr(FHandle, &block) != 0) {
            // Saved before the close, which may change errno.
            error = errno;
            ::close(FHandle);
            FHandle = -1;
        } else {
            provider_subtype = serial_provider_subtype;
            cfmakeraw(&block);
            // CLOCAL ignores the modem status lines, so a missing carrier does not hang up the
            // line; CREAD switches the receiver on. VMIN and VTIME of 0 let a read return at once.
            block.c_cflag |= CLOCAL | CREAD;
            block.c_cc[VMIN] = 0;
            block.c_cc[VTIME] = 0;
            apply_settings(block);
            // The rate is set separately after the block, as the table holds rates such as 14400
            // and 128000 that have no standard terminal constant.
            if (::tcsetattr(FHandle, TCSANOW, &block) != 0 || !set_any_baud_rate(FHandle, baud_of(FBaudRate)))
                error = errno;
            ::tcgetattr(FHandle, &FDCB);
            watch_.start(FHandle);
            if (!FSimple)
                FTC32Thread = new TC32Thread(*this, FHandle, FMonitorEvents);
        }
    }
    if (OnOpen)
        OnOpen(*this, provider_subtype, error);
}

// Does nothing on a closed port, so it may be called repeatedly. The event thread uses the
// descriptor until it is joined by the delete, so the descriptor is closed only afterwards; closed
// earlier, its number could already belong to another file. Bytes still waiting in FWriteOS are
// dropped.
void TCustomComm32::Close()
{
    if (FHandle < 0)
        return;
    watch_.stop();
    if (FTC32Thread) {
        FTC32Thread->ReleaseThread();
        delete FTC32Thread;
        FTC32Thread = nullptr;
    }
    ::close(FHandle);
    FHandle = -1;
    FIOpending = false;
    FWriteOS.clear();
}

// Reached from the watch and from line_gone. The first call closes the port, and a later one finds
// FHandle negative and emits nothing. Closing before the signal lets a receiver open the port
// again.
void TCustomComm32::lose(const QString& reason)
{
    if (FHandle < 0)
        return;
    Close();
    emit lost(reason);
}

// Decides after a failed or empty transfer whether the line itself is lost. Read and the write
// paths set errno to 0 before their system call, since a stale value would pass for a failure
// here. EAGAIN and EINTR only mean that nothing could be moved just now.
bool TCustomComm32::line_gone()
{
    if (FHandle < 0)
        return true;
    const int error = errno;
    QString reason = line_failure(FHandle);
    if (reason.isEmpty() && error != 0 && error != EAGAIN && error != EINTR)
        reason = QString::fromLocal8Bit(std::strerror(error));
    if (reason.isEmpty())
        return false;
    lose(reason);
    return true;
}

// Lays the fields over a given block and leaves its other bits alone. Mark and space parity need
// PARENB with CMSPAR, and PARODD tells them apart: paSpace clears it, paMark sets it.
void TCustomComm32::apply_settings(termios& block) const
{
    using comm32_unit::set_flag;
    set_flag(block.c_cflag, PARENB, FParity != paNone);
    set_flag(block.c_cflag, PARODD, FParity == paOdd || FParity == paMark);
    set_flag(block.c_cflag, CMSPAR, FParity == paMark || FParity == paSpace);
    set_flag(block.c_cflag, CSTOPB, FStopbits != sb10);
    // Four data bits have no terminal setting; the nearest is five.
    static constexpr tcflag_t sizes[] = {CS5, CS5, CS6, CS7, CS8};
    // The size takes several bits, so the old one is cleared first; otherwise both would mix.
    block.c_cflag = (block.c_cflag & ~tcflag_t(CSIZE)) | sizes[FDatabits];
    set_flag(block.c_iflag, INPCK, (FOptions & comm32_option(osParityCheck)) != 0);
    switch (FFlowControl) {
    // Keeps whatever flow control the block already had.
    case fcDefault:
        break;
    case fcSoftware:
        block.c_cflag &= ~tcflag_t(CRTSCTS);
        block.c_iflag |= IXON | IXOFF;
        block.c_cc[VSTART] = cc_t(FXonChar);
        block.c_cc[VSTOP] = cc_t(FXoffChar);
        break;
    default:
        set_flag(block.c_cflag, CRTSCTS, FFlowControl == fcCTS);
        block.c_iflag &= ~tcflag_t(IXON | IXOFF);
        break;
    }
}

// Common path of the setters: reads the line's present block, changes it, writes it back and then
// reads into FDCB what the driver really took. On a closed port only the setter's field changes.
void TCustomComm32::change_block(const std::function<void(termios&)>& change)
{
    if (FHandle < 0)
        return;
    termios block{};
    if (::tcgetattr(FHandle, &block) != 0)
        return;
    change(block);
    if (::tcsetattr(FHandle, TCSANOW, &block) == 0)
        set_any_baud_rate(FHandle, baud_of(FBaudRate));
    ::tcgetattr(FHandle, &FDCB);
}

void TCustomComm32::SetBaudRate(TBaudRate value)
{
    FBaudRate = value;
    // An empty change is enough, because change_block sets the rate from FBaudRate after writing
    // the block.
    change_block([](termios&) {});
}

void TCustomComm32::SetParity(TParity value)
{
    FParity = value;
    change_block([this](termios& block) { apply_settings(block); });
}

void TCustomComm32::SetStopbits(TStopbits value)
{
    FStopbits = value;
    change_block([this](termios& block) { apply_settings(block); });
}

void TCustomComm32::SetDatabits(TDatabits value)
{
    FDatabits = value;
    change_block([this](termios& block) { apply_settings(block); });
}

void TCustomComm32::SetFlowControl(TFlowControl value)
{
    FFlowControl = value;
    change_block([this](termios& block) { apply_settings(block); });
}

void TCustomComm32::SetXonChar(uint8_t value)
{
    FXonChar = value;
    change_block([this](termios& block) { block.c_cc[VSTART] = cc_t(FXonChar); });
}

void TCustomComm32::SetXoffChar(uint8_t value)
{
    FXoffChar = value;
    change_block([this](termios& block) { block.c_cc[VSTOP] = cc_t(FXoffChar); });
}

void TCustomComm32::SetOptions(TComm32Options value)
{
    FOptions = value;
    change_block([this](termios& block) { apply_settings(block); });
}

// Sends what an earlier Write left over. When the driver takes no more, the rest and FIOpending
// stay for a later call; if the line is lost, Close clears both.
bool TCustomComm32::carry_on_pending()
{
    while (!FWriteOS.isEmpty()) {
        errno = 0;
        const ssize_t n = ::write(FHandle, FWriteOS.constData(), size_t(FWriteOS.size()));
        if (n <= 0) {
            line_gone();
            return false;
        }
        FWriteOS.remove(0, n);
    }
    FIOpending = false;
    return true;
}

// Gives count when the driver takes everything, -1 on a closed or lost line or a negative count,
// and 0 when bytes are left pending. If the driver takes 6 of 10 bytes, the last 4 are copied to
// FWriteOS and the result is 0, although 6 have gone out.
int32_t TCustomComm32::Write(const void* buffer, int32_t count)
{
    if (FHandle < 0 || count < 0)
        return -1;
    // Older bytes go first to keep the order. While some remain, the new buffer is not taken.
    if (FIOpending && !carry_on_pending())
        return FHandle < 0 ? -1 : 0;
    errno = 0;
    const ssize_t n = count == 0 ? 0 : ::write(FHandle, buffer, size_t(count));
    if (n < 0 && line_gone())
        return -1;
    const int32_t written = n < 0 ? 0 : int32_t(n);
    if (written == count)
        return written;
    FWriteOS = QByteArray(static_cast<const char*>(buffer) + written, count - written);
    FIOpending = true;
    return 0;
}

// Gives 0 when nothing is waiting, including on EAGAIN, and -1 when the port is closed, count is
// negative or the line proves lost.
int32_t TCustomComm32::Read(void* buffer, int32_t count)
{
    if (FHandle < 0 || count < 0)
        return -1;
    errno = 0;
    const ssize_t n = ::read(FHandle, buffer, size_t(count));
    // A hung-up line reads as empty.
    if (n <= 0 && count > 0 && line_gone())
        return -1;
    return int32_t(std::max<ssize_t>(n, 0));
}

void TCustomComm32::query_status()
{
    FErrors = 0;
    int waiting = 0;
    in_queue_ = FHandle >= 0 && ::ioctl(FHandle, FIONREAD, &waiting) == 0 ? waiting : 0;
    waiting = 0;
    out_queue_ = FHandle >= 0 && ::ioctl(FHandle, TIOCOUTQ, &waiting) == 0 ? waiting : 0;
    // Bytes held back here are not yet with the driver, so they are added: 3 there and 5 here make
    // 8.
    out_queue_ += int32_t(FWriteOS.size());
}

int32_t TCustomComm32::InQueCount()
{
    // FIONREAD counts only what the line discipline holds, while the driver may still hold bytes
    // received before; a poll that finds nothing waiting makes the terminal layer hand them over.
    if (FHandle >= 0) {
        pollfd entry{FHandle, POLLIN, 0};
        if (::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLHUP | POLLERR | POLLNVAL)))
            line_gone();
    }
    query_status();
    return in_queue_;
}

// Asking also pushes pending bytes on, so a caller waiting for 0 keeps the write moving.
int32_t TCustomComm32::OutQueCount()
{
    if (FIOpending)
        carry_on_pending();
    query_status();
    return out_queue_;
}

void TCustomComm32::PurgeIn()
{
    if (FHandle >= 0)
        ::tcflush(FHandle, TCIFLUSH);
}

// The held-back bytes go too; otherwise the next Write would still send them.
void TCustomComm32::PurgeOut()
{
    if (FHandle >= 0)
        ::tcflush(FHandle, TCOFLUSH);
    FWriteOS.clear();
    FIOpending = false;
}

bool TCustomComm32::GetCtrlStatus(int& flags) const
{
    flags = 0;
    return FHandle >= 0 && ::ioctl(FHandle, TIOCMGET, &flags) == 0;
}

bool TCustomComm32::CTS() const
{
    int flags = 0;
    return GetCtrlStatus(flags) && (flags & TIOCM_CTS);
}

bool TCustomComm32::DSR() const
{
    int flags = 0;
    return GetCtrlStatus(flags) && (flags & TIOCM_DSR);
}

bool TCustomComm32::RING() const
{
    int flags = 0;
    return GetCtrlStatus(flags) && (flags & TIOCM_RI);
}

bool TCustomComm32::RLSD() const
{
    int flags = 0;
    return GetCtrlStatus(flags) && (flags & TIOCM_CD);
}

// These requests change only the given bit and leave the other modem lines as they are.
bool TCustomComm32::DTR(bool state)
{
    int line = TIOCM_DTR;
    return FHandle >= 0 && ::ioctl(FHandle, state ? TIOCMBIS : TIOCMBIC, &line) == 0;
}

bool TCustomComm32::RTS(bool state)
{
    int line = TIOCM_RTS;
    return FHandle >= 0 && ::ioctl(FHandle, state ? TIOCMBIS : TIOCMBIC, &line) == 0;
}

// Both queues are emptied when the break is switched on and when it is switched off, even if the
// line refuses the request.
bool TCustomComm32::Break(bool state)
{
    const bool accepted = FHandle >= 0 && ::ioctl(FHandle, state ? TIOCSBRK : TIOCCBRK) == 0;
    PurgeIn();
    PurgeOut();
    return accepted;
}

bool TCustomComm32::XON(bool state)
{
    return FHandle >= 0 && ::tcflow(FHandle, state ? TCOON : TCOOFF) == 0;
}

void TCustomComm32::HandleTC32Event(uint32_t status)
{
    // The event may have been queued before a Close and arrive after it.
    if (FHandle < 0)
        return;
    query_status();
    const auto raise = [this, status](uint32_t flag, const std::function<void(TCustomComm32&)>& handler) {
        if ((status & flag) && handler)
            handler(*this);
    };
    raise(evBreak, OnBreak);
    raise(evCTS, OnCTS);
    raise(evDSR, OnDSR);
    if ((status & evError) && OnError)
        OnError(*this, FErrors);
    raise(evRing, OnRing);
    raise(evRlsd, OnRLSD);
    if ((status & evRxChar) && OnRxChar)
        OnRxChar(*this, in_queue_);
    raise(evRxFlag, OnRxFlag);
    raise(evTxEmpty, OnTxEmpty);
}

TC32Thread::TC32Thread(TCustomComm32& owner, int handle, TC32EventType events)
    : owner_(owner), FHandle(handle), events_(events), thread_([this] { run(); })
{
}

// The flag comes before join, or run would never end. It also frees hand_over from its wait, which
// matters when a handler closes the port: the owner's thread then stands here and cannot finish
// that handler.
TC32Thread::~TC32Thread()
{
    hCloseEvent = true;
    thread_.join();
}

// Compares the line with the previous look and keeps only the kinds in events_. Going from 2
// waiting bytes to 5 gives evRxChar, while going from 5 to 0 is only remembered. evTxEmpty needs a
// fall from above 0 to 0.
uint32_t TC32Thread::changes()
{
    uint32_t status = 0;
    int in = 0;
    if (::ioctl(FHandle, FIONREAD, &in) == 0) {
        if (in > last_in_)
            status |= evRxChar;
        last_in_ = in;
    }
    int out = 0;
    if (::ioctl(FHandle, TIOCOUTQ, &out) == 0) {
        if (out == 0 && last_out_ > 0)
            status |= evTxEmpty;
        last_out_ = out;
    }
    int lines = 0;
    if (::ioctl(FHandle, TIOCMGET, &lines) == 0) {
        // A negative value means no earlier look, so the first one only sets the baseline. After
        // that the exclusive or reports a change in either direction, such as CTS going on or off.
        if (last_lines_ >= 0) {
            const int changed = lines ^ last_lines_;
            status |= (changed & TIOCM_CTS ? evCTS : 0u) | (changed & TIOCM_DSR ? evDSR : 0u) |
                      (changed & TIOCM_RI ? evRing : 0u) | (changed & TIOCM_CD ? evRlsd : 0u);
        }
        last_lines_ = lines;
    }
    return status & events_;
}

void TC32Thread::hand_over(uint32_t status)
{
    FStatus = status;
    // Shared, because closing can end the wait below before the queued call runs; a plain local
    // flag would be gone by then.
    auto handled = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        &owner_,
        [owner = QPointer<TCustomComm32>(&owner_), status, handled] {
            if (owner)
                owner->HandleTC32Event(status);
            *handled = true;
        },
        Qt::QueuedConnection);
    // Waiting here keeps events from piling up while a handler is still busy.
    while (!*handled && !hCloseEvent)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Input left unread is discarded at the end, while the descriptor is still open, as Close waits
// for this thread first.
void TC32Thread::run()
{
    while (!hCloseEvent) {
        if (const uint32_t status = changes())
            hand_over(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(comm32_unit::watch_ms));
    }
    ::tcflush(FHandle, TCIFLUSH);
}
