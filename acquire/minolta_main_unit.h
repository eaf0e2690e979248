#pragma once

// The driver windows of the Minolta spectrophotometers on a serial line: Tminolta_main for the
// CM-2600d (39 values from 360 to 740 nm) and Tminolta_main_2 for the CM-2002 (31 values from 400
// to 700 nm). The port is open only while the window talks to the instrument. Command lines may
// come from small script files beside the program ("minolta_initializations.ser",
// "minolta_acquire.ser", "mino_r.ser"), so that a site can adapt the dialogue without a new build;
// their names are found without regard to case, beside the program first, then in the per-user
// folder.

#include "acquire/main_unit.h"
#include "acquire/qccom32.h"

#include <QString>

class QAction;
class QToolButton;

class Tminolta_main : public Tmain {
    Q_OBJECT

public:
    explicit Tminolta_main(QWidget* owner = nullptr);
    ~Tminolta_main() override;

    T_QCCom32 serial_port;
    QToolButton* SpeedButton3;
    QAction* logtransferdata1;
    bool log_transfer_data = false;
    // Whether the last raw_spectrum received a whole spectrum.
    bool spectrum_received = false;

    // The full port dialog; then the window is ready, takes the device range and initializes the
    // instrument.
    void Parameters1Click() override;
    // The "Communication" button: the same.
    void edit_parameters() override;
    // The start-up dialogue: the initialization script, or "CPR" and, unless the instrument
    // answers "OK00,0,0" as it stands, "CPS,0,0".
    virtual void initializations();
    // One measurement ("MES" or the acquisition script) parsed into raw.
    void raw_spectrum() override;
    void logtransferdata1Click();

    // The script file of that name beside the program (or in the per-user folder); empty when
    // there is none.
    static QString script_file(const QString& name);
    // Where the reply log is written.
    static QString transfer_log_file();

protected:
    // Takes the range as the device's and initializes the instrument through the port dialog.
    void take_device_range(float first, float last, int32_t points);
    // Runs the script's lines: "Check error" reads and checks a reply, "#3" sends ETX, any other
    // line is sent as it stands; each sent line is reported.
    void run_script(const QString& file_name);
    // Reads one reply: an error message for none or for one beginning with "E".
    void check_reply();
    // The reply parsed into raw as a CM-2600d reply: a status, then values in percent. True when
    // the status announced values and every one of them converted.
    bool parse_reply(const QString& reply);
    bool measurable_kind() const;
    // Open and empty the port.
    void start_conversation();
    // Empty and close the port.
    void end_conversation();
};

class Tminolta_main_2 : public Tminolta_main {
    Q_OBJECT

public:
    explicit Tminolta_main_2(QWidget* owner = nullptr);

    // With the hourglass cursor meanwhile.
    void initializations() override;
    // A complete start-up dialogue, then "mino_r.ser" and 31 values, one a line.
    void raw_spectrum() override;

protected:
    // The reply parsed into raw as a CM-2002 reply: values one a line, "OK00" lines skipped. True
    // when every value converted.
    bool parse_lines(const QString& reply);
};
