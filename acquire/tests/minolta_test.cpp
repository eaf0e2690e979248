/*
 * Runs the Minolta windows against scripted replies, from the commands sent at creation to the
 * spectrum stored in raw. The fixture answers the two initialization commands, replaces the global
 * report window by a quiet one and removes the files a test leaves behind. Tests usually get a
 * ready window from window_of, register the replies they need, then call raw_spectrum or acquire
 * and compare lines, messages and values. Script files in the application directory change which
 * commands are sent, so they must not survive into the next test.
 */
#include "acquire/minolta_devices.h"
#include "acquire/tests/serial_line_fixture.h"
#include "foundation/folders.h"
#include "objects/tests/quiet_report_window.h"

#include <QDir>
#include <QFile>

namespace {

class minolta_test : public serial_line_test {
protected:
    minolta_test()
    {
        provide_minolta_kinds();
        answer("CPR", "OK00,0,0\r\n");
        answer("CPS,0,0", "OK00\r\n");
        previous_report_window_ = report_window;
        report_window = &workbook;
        QDir().mkpath(application_directory());
    }
    ~minolta_test() override
    {
        // The global pointer has to be put back here, because workbook is destroyed right after
        // this body and would leave it dangling.
        report_window = previous_report_window_;
        for (const QString& name : {QStringLiteral("Minolta_Acquire.SER"), QStringLiteral("minolta_initializations.ser"),
                                    QStringLiteral("mino_r.ser")})
            QFile::remove(application_directory() + name);
        QFile::remove(Tminolta_main::transfer_log_file());
    }

    // A script file in the per-user folder, the lines ended by CR LF.
    static void write_script(const QString& name, const QByteArray& lines)
    {
        QFile file(application_directory() + name);
        // ASSERT_TRUE leaves only this helper and not the calling test. On success the file is
        // closed when the function returns, so the script is complete before a window reads it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(lines);
    }
    // Creating the device already sends commands and may show messages. Both logs are cleared so
    // that a test sees only what it causes itself. The fixture answers must still be registered at
    // this point.
    template <class Device = minolta_spectrometer>
    Tminolta_main& window_of(const QString& kind = QStringLiteral("Minolta CM-2600d"))
    {
        auto& device = add<Device>(kind, QStringLiteral("mino"));
        peer.clear_lines();
        scripted_dialogs().clear();
        return *device.the_spectrometer;
    }

    quiet_report_window workbook;

private:
    report_window_service* previous_report_window_ = nullptr;
};

// The CM-2600d covers 360 to 740 nm with 39 points, which are 10 nm apart; the CM-2002 has 31
// points from 400 nm. Creating the second kind shows the port dialog and sends the initialization
// twice. The port is closed again afterwards.
TEST_F(minolta_test, creation_shows_the_port_dialog_and_initializes_once_or_twice)
{
    auto& first = add<minolta_spectrometer>(QStringLiteral("Minolta CM-2600d"), QStringLiteral("a"));
    EXPECT_EQ(lines(), (QList<QByteArray>{"CPR", "CPS,0,0"}));
    EXPECT_EQ(runner.shown, QStringList{QStringLiteral("Serial Port Settings")});
    const Tminolta_main& w = *first.the_spectrometer;
    EXPECT_EQ(w.no_points, 39);
    EXPECT_EQ(w.min, 360.0f);
    EXPECT_EQ(w.max, 740.0f);
    EXPECT_EQ(w.raw->no_points, 39);
    EXPECT_TRUE(w.spectrometer_ready);
    EXPECT_EQ(w.typ, measurement_kind::reflectance);
    EXPECT_FALSE(w.serial_port.IsOpen());
    EXPECT_EQ(first.name_of_spectrum(1), QStringLiteral("Acquired spectrum"));

    peer.clear_lines();
    runner.shown.clear();
    auto& second = add<minolta_2_spectrometer>(QStringLiteral("Minolta CM-2002"), QStringLiteral("b"));
    EXPECT_EQ(lines(), (QList<QByteArray>{"CPR", "CPS,0,0", "CPR", "CPS,0,0"}));
    EXPECT_EQ(runner.shown.size(), 2);
    EXPECT_EQ(second.the_spectrometer->no_points, 31);
    EXPECT_EQ(second.the_spectrometer->min, 400.0f);
    EXPECT_EQ(second.the_spectrometer->raw->no_points, 31);
    EXPECT_TRUE(messages().isEmpty());
}

// Initialization stops at the first command without a reply: with CPR unanswered, CPS,0,0 is not
// sent. A measurement that times out keeps the old values but still lowers busy and closes the
// port.
TEST_F(minolta_test, silent_instruments_are_reported_after_each_command)
{
    Tminolta_main& w = window_of();
    forget_answers();
    w.initializations();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("No response from spectrometer mino")});
    EXPECT_EQ(lines(), QList<QByteArray>{"CPR"});

    scripted_dialogs().clear();
    answer("CPR", "OK00,0,0\r\n");
    w.initializations();
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("No response from spectrometer minoafter sending the command \"CPS,0,0\".")});

    scripted_dialogs().clear();
    std::fill(w.raw->y_data.begin(), w.raw->y_data.end(), 0.5f);
    // Raised beforehand, so that the check below proves that raw_spectrum lowers it.
    w.spectrum_received = true;
    w.raw_spectrum();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Minolta CM-2600d timeout! No spectrum received.")});
    EXPECT_FALSE(w.spectrum_received);
    EXPECT_EQ(w.raw->y_data, std::vector<float>(39, 0.5f));
    EXPECT_FALSE(w.busy);
    EXPECT_FALSE(w.serial_port.IsOpen());

    scripted_dialogs().clear();
    peer.clear_lines();
    // An unsupported kind of spectrum is refused before anything goes over the line.
    w.typ = measurement_kind::emission;
    w.raw_spectrum();
    EXPECT_EQ(messages(), QStringList{QStringLiteral("This spectrum type is not supported by Minolta spectrometers!")});
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(minolta_test, cm_2600d_replies_give_a_status_and_values_in_percent)
{
    struct reply_case {
        QByteArray reply;
        QStringList more_messages;
        float point_0;
        float point_1;
        // What acquire answers: a status announcing values, each of which converted.
        bool delivered;
    };
    const QString low = QStringLiteral("mino warning: Batteries are low.\n\rMeasured spectrum is still OK and will be imported.");
    // The status decides whether values are taken: ER07 and OK05 import none, while OK03 and OK09
    // warn and import. A field ahead of the status is skipped. In the last case 180 percent is
    // stored as 1.8 although ab fails to convert, so acquire answers false with the spectrum
    // partly updated.
    const reply_case cases[] = {
        {"OK00, 45.12, 46.01\r\n", {}, 0.4512f, 0.4601f, true},
        {"ER07, 45.12, 46.01\r\n", {QStringLiteral("mino Error ER07: No valid calibration.")}, 0.5f, 0.5f, false},
        {"OK05, 45.12, 46.01\r\n", {}, 0.5f, 0.5f, false},
        {"xy, OK00, -45\r\n", {}, 0.45f, 0.5f, true},
        {"OK03, 10, 20.5\r\n", {low}, 0.1f, 0.205f, true},
        {"OK09, 180, ab\r\n",
         {QStringLiteral("mino warning: Reflectance larger than 175%.\n\rMeasured spectrum is nevertheless imported."),
          QStringLiteral("Error in received data")},
         1.8f, 0.5f, false},
    };
    Tminolta_main& w = window_of();
    for (const reply_case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        forget_answers();
        answer("MES", c.reply);
        scripted_dialogs().clear();
        std::fill(w.raw->y_data.begin(), w.raw->y_data.end(), 0.5f);
        minolta_spectrometer& device = dynamic_cast<minolta_spectrometer&>(*list.device(0));
        EXPECT_EQ(device.acquire(), c.delivered);
        // The raw reply is itself shown as the first message, ahead of those that its status
        // causes.
        EXPECT_EQ(messages(), QStringList{QString::fromLatin1(c.reply)} + c.more_messages);
        EXPECT_FLOAT_EQ(w.raw->y_data[0], c.point_0);
        EXPECT_FLOAT_EQ(w.raw->y_data[1], c.point_1);
        EXPECT_EQ(w.raw->y_data[2], 0.5f);
    }
    // The log file is written only after logging has been switched on in the window.
    EXPECT_FALSE(QFile::exists(Tminolta_main::transfer_log_file()));
}

TEST_F(minolta_test, script_files_replace_the_commands_and_each_sent_line_is_reported)
{
    Tminolta_main& w = window_of();
    // A number sign sends the character with that code, here the single byte 3. Check error sends
    // nothing: it examines the reply to the line before and shows it if it is an error. It
    // therefore appears neither in the sent lines nor in the workbook.
    write_script(QStringLiteral("Minolta_Acquire.SER"), "#3\r\nCheck error\r\nMES\r\n");
    answer(QByteArray("\x03"), "ER12\r\n");
    answer("MES", "OK00, 45.12\r\n");
    w.logtransferdata1Click();
    EXPECT_TRUE(w.logtransferdata1->isChecked());
    w.raw_spectrum();
    EXPECT_EQ(lines(), (QList<QByteArray>{"\x03", "MES"}));
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("Error message from Minolta spectrometer: Code: ER12\r\n"),
                                       QStringLiteral("OK00, 45.12\r\n")}));
    ASSERT_EQ(workbook.lines.size(), 2);
    EXPECT_TRUE(workbook.lines.at(0).endsWith(QStringLiteral(" Command sent to Minolta: #3")));
    EXPECT_TRUE(workbook.lines.at(1).endsWith(QStringLiteral(" Command sent to Minolta: MES")));
    EXPECT_FLOAT_EQ(w.raw->y_data[0], 0.4512f);
    QFile log(Tminolta_main::transfer_log_file());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("OK00, 45.12\r\n"));

    write_script(QStringLiteral("minolta_initializations.ser"), "CPR\r\nCheck error\r\n");
    peer.clear_lines();
    scripted_dialogs().clear();
    w.initializations();
    // The script replaces the built-in commands completely, so CPS,0,0 is missing. The OK00 reply
    // passes the error check without a message.
    EXPECT_EQ(lines(), QList<QByteArray>{"CPR"});
    EXPECT_TRUE(messages().isEmpty());
}

// Without its script file this model measures nothing, but it must still lower both flags, close
// the port and keep the old values.
TEST_F(minolta_test, cm_2002_reads_31_lines_after_its_script)
{
    Tminolta_main& w = window_of<minolta_2_spectrometer>(QStringLiteral("Minolta CM-2002"));
    std::fill(w.raw->y_data.begin(), w.raw->y_data.end(), 0.5f);
    w.busy = true;
    w.spectrum_received = true;
    w.raw_spectrum();
    EXPECT_FALSE(w.spectrum_received);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().at(0).contains(QStringLiteral("mino_r.ser")));
    EXPECT_FALSE(w.busy);
    EXPECT_FALSE(w.serial_port.IsOpen());
    EXPECT_EQ(w.raw->y_data, std::vector<float>(31, 0.5f));

    write_script(QStringLiteral("mino_r.ser"), "MES\r\n");
    QByteArray twenty("OK00");
    // The reply is the status and then one value per line, 10 to 29, so only 20 of the 31 expected
    // lines arrive. Points 0 to 19 become 0.10 to 0.29, the first absent line raises the error,
    // and point 20 keeps 0.5.
    for (int i = 0; i < 20; ++i)
        twenty += "\n" + QByteArray::number(10 + i);
    answer("MES", twenty + "\n");
    scripted_dialogs().clear();
    peer.clear_lines();
    w.raw_spectrum();
    // This model repeats the initialization ahead of the script at each measurement.
    EXPECT_EQ(lines(), (QList<QByteArray>{"CPR", "CPS,0,0", "MES"}));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Error in received data")});
    EXPECT_FALSE(w.spectrum_received);
    EXPECT_FLOAT_EQ(w.raw->y_data[0], 0.10f);
    EXPECT_FLOAT_EQ(w.raw->y_data[19], 0.29f);
    EXPECT_EQ(w.raw->y_data[20], 0.5f);
    EXPECT_EQ(workbook.lines.back(), QString());
}

}  // namespace
