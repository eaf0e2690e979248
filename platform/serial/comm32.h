#pragma once

// TComm32: a serial port driven the way the motion and servo controller windows expect: settings
// from enumerations, writes that never block, reads of what is queued, queue counts, purges, the
// modem lines and the line functions (DTR, RTS, break, XON/XOFF). DeviceName is a port entry of
// serial_port.h ("COM3"), mapped to a device of this machine by "serial_ports.ini", or a device
// path. The port is a non-blocking terminal in raw mode; a write the line cannot take at once stays
// pending and is carried on by the next Write.
// Unless Simple is set an event thread watches the line and hands the events to the thread that
// owns the component: received characters, the output queue running empty and changes of the
// modem lines CTS, DSR, RING and RLSD. Break, line errors and the event character have no
// counterpart here and are never reported. Of the options only osParityCheck has one (input
// parity checking); fcDTR and fcRTSToggle have no hardware flow control here and leave it off.
// A line that goes away (the device hung up, a read or write fails) is closed at once and
// announced once by `lost`, in either mode; Open starts anew.

#include "platform/serial/line_watch.h"

#include <QObject>
#include <QByteArray>
#include <QString>

#include <termios.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

enum TBaudRate {
    cbr110, cbr300, cbr600, cbr1200, cbr2400, cbr4800, cbr9600, cbr14400,
    cbr19200, cbr38400, cbr56000, cbr57600, cbr115200, cbr128000, cbr256000
};
enum TParity { paNone, paOdd, paEven, paMark, paSpace };
enum TStopbits { sb10, sb15, sb20 };
enum TDatabits { da4, da5, da6, da7, da8 };
enum TFlowControl { fcNone, fcCTS, fcDTR, fcSoftware, fcDefault, fcRTSToggle };

// A set of these is a bit mask of 1 << member.
enum TComm32Option { osParityCheck, osDsrSensitivity, osIgnoreXOff, osErrorChar, osNullStrip };
using TComm32Options = uint32_t;
constexpr TComm32Options comm32_option(TComm32Option option) { return 1u << option; }

// The event masks of the line events.
enum TC32EventState : uint32_t {
    evBreak = 64, evCTS = 8, evDSR = 16, evError = 128, evRing = 256, evRlsd = 32,
    evRxChar = 1, evRxFlag = 2, evTxEmpty = 4
};
using TC32EventType = uint32_t;
constexpr TC32EventType all_comm32_events = evBreak | evCTS | evDSR | evError | evRing | evRlsd | evRxChar | evRxFlag | evTxEmpty;

// The baud rate of a TBaudRate; 0 outside the enumeration.
int32_t baud_of(TBaudRate rate);

class TC32Thread;

class TCustomComm32 : public QObject {
    Q_OBJECT
public:
    // The provider subtype OnOpen reports for an opened port (a serial line).
    static constexpr int32_t serial_provider_subtype = 1;

    explicit TCustomComm32(QObject* parent = nullptr);
    ~TCustomComm32() override;

    // Closes an open port first; OnOpen follows in every case.
    void Open();
    void Close();
    bool Enabled() const { return FHandle >= 0; }
    int Handle() const { return FHandle; }

    // The bytes written when the line took them at once; 0 while an earlier write is still
    // pending (nothing of this one is written) or when part of this one had to wait; -1 on failure.
    int32_t Write(const void* buffer, int32_t count);
    // Up to count bytes of the input queue; -1 when the port is closed or the read fails.
    int32_t Read(void* buffer, int32_t count);
    int32_t InQueCount();
    // Bytes not yet on the line, pending ones included.
    int32_t OutQueCount();
    void PurgeIn();
    void PurgeOut();

    // The modem status bits (TIOCM_*); false when the port is closed or the status is unreadable.
    bool GetCtrlStatus(int& flags) const;
    bool CTS() const;
    bool DSR() const;
    bool RING() const;
    bool RLSD() const;
    bool DTR(bool state);
    bool RTS(bool state);
    // Sets or clears the break state, then purges both queues.
    bool Break(bool state);
    // True resumes output as if XON had come, false suspends it as if XOFF had come.
    bool XON(bool state);

    QString DeviceName() const { return FDeviceName; }
    void SetDeviceName(const QString& name) { FDeviceName = name; }
    TBaudRate BaudRate() const { return FBaudRate; }
    void SetBaudRate(TBaudRate value);
    TParity Parity() const { return FParity; }
    void SetParity(TParity value);
    TStopbits Stopbits() const { return FStopbits; }
    void SetStopbits(TStopbits value);
    TDatabits Databits() const { return FDatabits; }
    void SetDatabits(TDatabits value);
    TFlowControl FlowControl() const { return FFlowControl; }
    void SetFlowControl(TFlowControl value);
    uint8_t XonChar() const { return FXonChar; }
    void SetXonChar(uint8_t value);
    uint8_t XoffChar() const { return FXoffChar; }
    void SetXoffChar(uint8_t value);
    TComm32Options Options() const { return FOptions; }
    void SetOptions(TComm32Options value);
    TC32EventType MonitorEvents() const { return FMonitorEvents; }
    void SetMonitorEvents(TC32EventType value) { FMonitorEvents = value; }
    int32_t ReadBufferSize() const { return FReadBufferSize; }
    void SetReadBufferSize(int32_t value) { FReadBufferSize = value; }
    int32_t WriteBufferSize() const { return FWriteBufferSize; }
    void SetWriteBufferSize(int32_t value) { FWriteBufferSize = value; }
    uint8_t EvtChar() const { return FEvtChar; }
    void SetEvtChar(uint8_t value) { FEvtChar = value; }
    bool Simple() const { return FSimple; }
    void SetSimple(bool value) { FSimple = value; }

    // (sender, provider subtype, system error number; 0 when the port opened)
    std::function<void(TCustomComm32&, int32_t, int32_t)> OnOpen;
    std::function<void(TCustomComm32&)> OnBreak, OnCTS, OnDSR, OnRing, OnRLSD, OnRxFlag, OnTxEmpty;
    std::function<void(TCustomComm32&, uint32_t)> OnError;
    // (sender, bytes in the input queue)
    std::function<void(TCustomComm32&, int32_t)> OnRxChar;

    // The event handling of the owning thread: the queue counts, then the handlers of the flags
    // in the status, in the order break, CTS, DSR, error, ring, RLSD, received character, event
    // character, output queue empty.
    void HandleTC32Event(uint32_t status);

signals:
    // The line went away and the port has been closed; reason says how ("the device hung up").
    void lost(const QString& reason);

private:
    // Closes the port and announces the loss, once per opening.
    void lose(const QString& reason);
    // After a read or write failed or found nothing: the loss when the line has gone; whether it has.
    bool line_gone();
    // Reads the block, lets change alter it and writes it back; nothing while the port is closed.
    void change_block(const std::function<void(termios&)>& change);
    void apply_settings(termios& block) const;
    // Writes what waits of an earlier write; true when nothing waits any more.
    bool carry_on_pending();
    void query_status();

    int FHandle = -1;
    termios FDCB{};
    TC32Thread* FTC32Thread = nullptr;
    uint32_t FErrors = 0;
    bool FIOpending = false;
    QByteArray FWriteOS;
    QString FDeviceName = QStringLiteral("COM3");
    TBaudRate FBaudRate = cbr9600;
    TParity FParity = paNone;
    TStopbits FStopbits = sb10;
    TDatabits FDatabits = da8;
    TC32EventType FMonitorEvents = all_comm32_events;
    int32_t FReadBufferSize = 4096;
    int32_t FWriteBufferSize = 2048;
    TFlowControl FFlowControl = fcDefault;
    uint8_t FXonChar = 17;
    uint8_t FXoffChar = 19;
    uint8_t FEvtChar = 0;
    TComm32Options FOptions = 0;
    bool FSimple = false;
    int32_t in_queue_ = 0;
    int32_t out_queue_ = 0;
    line_watch watch_;
};

class TComm32 : public TCustomComm32 {
    Q_OBJECT
public:
    using TCustomComm32::TCustomComm32;
};

// The device a port name opens: the mapped device of a port entry, else the name when it is a
// path; empty for an entry without a device.
QString comm32_device_of(const QString& name);

// The event thread of an open port: watches the line every few milliseconds and hands each
// change to the owner's thread, waiting until it was handled there or the thread is released.
class TC32Thread {
public:
    TC32Thread(TCustomComm32& owner, int handle, TC32EventType events);
    ~TC32Thread();
    TC32Thread(const TC32Thread&) = delete;
    TC32Thread& operator=(const TC32Thread&) = delete;
    // Ends the watching; the destructor waits for the thread.
    void ReleaseThread() { hCloseEvent = true; }

private:
    void run();
    uint32_t changes();
    void hand_over(uint32_t status);

    TCustomComm32& owner_;
    int FHandle;
    TC32EventType events_;
    std::atomic<uint32_t> FStatus{0};
    std::atomic<bool> hCloseEvent{false};
    int last_in_ = 0;
    int last_out_ = 0;
    int last_lines_ = -1;
    std::thread thread_;
};
