/*
 * Drives two Minolta spectrophotometers over a serial line and turns their text replies into
 * reflectances in raw. Setting the device range opens the port dialog and runs the start-up
 * dialogue; a measurement then opens the port, sends a script or a built-in command, parses the
 * reply and closes the port again. spectrum_received carries the outcome to the caller, since
 * raw_spectrum returns nothing. The second window class keeps this frame but replaces the
 * start-up, measurement and parsing steps with its own.
 */
#include "acquire/minolta_main_unit.h"

#include "acquire/plot_axis.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"

#include <QAction>
#include <QFileInfo>
#include <QFont>
#include <QMenu>
#include <QSaveFile>
#include <QToolButton>

#include <utility>

namespace {
namespace minolta_main_unit {

const QString line_break = QStringLiteral("\n\r");
const QString initialization_script = QStringLiteral("minolta_initializations.ser");
const QString acquisition_script = QStringLiteral("minolta_acquire.ser");
const QString cm_2002_script = QStringLiteral("mino_r.ser");
const QString transfer_log = QStringLiteral("minolta_spectrum_output.txt");
constexpr int32_t cm_2002_values = 31;

void make_bold(QToolButton& button, const QString& caption)
{
    button.setText(caption);
    QFont font = button.font();
    font.setBold(true);
    button.setFont(font);
}

// The status fields of a CM-2600d reply: the message after the caption, and whether values follow.
struct reply_status {
    const char* code;
    // Null means that the status is not worth a message box.
    const char* message;
    bool values_follow;
};
// parse_reply compares whole codes, so a code has to consist of characters that kept_characters
// lets through, or it can never match.
constexpr reply_status statuses[] = {
    {"OK00", nullptr, true},
    {"OK03", " warning: Batteries are low.\n\rMeasured spectrum is still OK and will be imported.", true},
    {"OK09", " warning: Reflectance larger than 175%.\n\rMeasured spectrum is nevertheless imported.", true},
    {"ER02", " Error ER02: Batteries too low.", false},
    {"ER05", " Error ER05: Misfire of xenon lamp.", false},
    {"ER07", " Error ER07: No valid calibration.", false},
    {"ER13", " Error ER13: A/D conversion error.", false},
    {"ER24", " Error ER24: No white calibration.", false},
    {"ER25", " Error ER25: Incorrect lens position. Check aperture swithing lever.", false},
    {"ER27", " Error ER27: Incorrect charging circuit operation.", false},
};

// The characters of a field that a CM-2600d reply may hold, trimmed.
QString kept_characters(const QString& field)
{
    // Drops control characters and other stray bytes around a field. The letters E, K, O and R
    // stay because the status codes need them; digits and the point serve codes and values alike.
    QString kept;
    for (QChar c : field)
        if (c == u'.' || c.isDigit() || c == u'E' || c == u'K' || c == u'O' || c == u'R')
            kept += c;
    return kept.trimmed();
}

// A reply is one: a line end came, and something with it.
bool replied(bool read, const QString& reply)
{
    return read && !reply.isEmpty();
}

}  // namespace minolta_main_unit
}  // namespace

Tminolta_main::Tminolta_main(QWidget* owner) : Tmain(owner)
{
    using namespace minolta_main_unit;
    setWindowTitle(QStringLiteral("Minolta spectrometer"));
    serial_port.SetTimeout(1000);
    serial_port.SetBaud(9600);
    serial_port.SetPort(1);
    serial_port.boolShowErrors = true;
    for (QToolButton* hidden : {Transmittance, Emission, DarkSpectrum, Background, timer_led})
        hidden->hide();
    make_bold(*conf_button, QStringLiteral("Communication"));
    SpeedButton3 = add_speed_button(QString(), QIcon());
    make_bold(*SpeedButton3, QStringLiteral("Initialize"));
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { initializations(); });
    logtransferdata1 = Options1->addAction(QStringLiteral("log transfer data"));
    logtransferdata1->setCheckable(true);
    connect(logtransferdata1, &QAction::triggered, this, [this] { logtransferdata1Click(); });
    Tmain::main = this;
    // Shows the port dialog and talks to the instrument while still constructing. The virtual
    // initializations called from here is this class's own, even when a derived window is being
    // built.
    take_device_range(360.0f, 740.0f, 39);
    log_transfer_data = false;
}

Tminolta_main::~Tminolta_main()
{
    // A window created later may have taken over the pointer, which must then survive the end of
    // this one.
    if (Tmain::main == this)
        Tmain::main = nullptr;
}

void Tminolta_main::take_device_range(float first, float last, int32_t points)
{
    dev_min = first;
    dev_max = last;
    dev_nop = points;
    dev_spec = spec_unit_type::nanometer;
    // The dev_ fields have to be set before Parameters1Click, which takes the range of both the
    // window and raw from them.
    set_range(dev_min, dev_max, dev_nop, dev_spec);
    plotpara.x_axis.data_min = dev_min;
    plotpara.x_axis.data_max = dev_max;
    plotpara.x_axis.tick_length = 50;
    Parameters1Click();
}

void Tminolta_main::Parameters1Click()
{
    serial_port.Pick();
    // Set before the instrument is contacted, so it says nothing about whether it answered.
    spectrometer_ready = true;
    set_range(dev_min, dev_max, dev_nop, dev_spec);
    raw->set_range(dev_min, dev_max, dev_nop, dev_spec);
    initializations();
}

void Tminolta_main::edit_parameters()
{
    Parameters1Click();
}

void Tminolta_main::logtransferdata1Click()
{
    log_transfer_data = !log_transfer_data;
    // Ties the check mark to the flag. setChecked does not emit triggered, so this slot is not
    // entered again.
    logtransferdata1->setChecked(log_transfer_data);
}

QString Tminolta_main::script_file(const QString& name)
{
    for (const QString& folder : {executable_directory(), application_directory()}) {
        QStringList names;
        get_filenames(folder, QStringLiteral("*.*"), names);
        // The name is returned as found in the folder, not as asked for, so that the path also
        // opens on a file system that distinguishes case.
        for (const QString& found : names)
            if (found.compare(name, Qt::CaseInsensitive) == 0)
                return check_path_for_backslash(folder) + found;
    }
    return QString();
}

QString Tminolta_main::transfer_log_file()
{
    using minolta_main_unit::transfer_log;
    // The program's folder is preferred, but an installed program often may not write there; then
    // the log goes to the per-user folder.
    return QFileInfo(executable_directory()).isWritable() ? file_in_executable_directory(transfer_log)
                                                          : file_in_application_directory(transfer_log);
}

void Tminolta_main::start_conversation()
{
    serial_port.Open();
    serial_port.Flush();
}

void Tminolta_main::end_conversation()
{
    serial_port.Flush();
    serial_port.Close();
}

bool Tminolta_main::measurable_kind() const
{
    if (typ == measurement_kind::reflectance || typ == measurement_kind::transmittance)
        return true;
    show_message(QStringLiteral("This spectrum type is not supported by Minolta spectrometers!"));
    return false;
}

void Tminolta_main::run_script(const QString& file_name)
{
    QStringList lines;
    load_string_list(file_name, lines);
    for (const QString& line : lines) {
        // The script has to place this line right after a command that answers; a reply not read
        // here is left for the next read. A failed check shows a message but does not stop the
        // script.
        if (line == QStringLiteral("Check error")) {
            check_reply();
            continue;
        }
        const bool etx = line == QStringLiteral("#3");
        serial_port.Write(etx ? QString(QChar(3)) : line);
        Report_line(make_time_string() + QStringLiteral(" Command sent to Minolta: ") + line);
    }
}

void Tminolta_main::check_reply()
{
    QString reply;
    const bool read = serial_port.Read_attempt(reply);
    if (!minolta_main_unit::replied(read, reply))
        show_message(QStringLiteral("No response from spectrometer ") + windowTitle());
    else if (reply.startsWith(u'E'))
        show_message(QStringLiteral("Error message from Minolta spectrometer: ") +
                     (QStringLiteral("Code: ") + reply).left(255));
}

void Tminolta_main::initializations()
{
    using namespace minolta_main_unit;
    start_conversation();
    const QString script = script_file(initialization_script);
    if (!script.isEmpty()) {
        run_script(script);
    } else {
        // Without a script the instrument is first asked for its settings and changed only if they
        // differ. The comparison is exact, and of the answer to the second command only its
        // arrival is checked.
        serial_port.Write(QStringLiteral("CPR"));
        QString reply;
        bool read = serial_port.Read_attempt(reply);
        if (!replied(read, reply)) {
            show_message(QStringLiteral("No response from spectrometer ") + windowTitle());
        } else if (reply != QStringLiteral("OK00,0,0")) {
            const QString command = QStringLiteral("CPS,0,0");
            serial_port.Write(command);
            read = serial_port.Read_attempt(reply);
            if (!replied(read, reply))
                show_message(QStringLiteral("No response from spectrometer ") + windowTitle() +
                             QStringLiteral("after sending the command \"") + command + QStringLiteral("\"."));
        }
    }
    end_conversation();
}

void Tminolta_main::raw_spectrum()
{
    using namespace minolta_main_unit;
    raw->set_range(dev_min, dev_max, dev_nop, dev_spec);
    busy = true;
    // Cleared before anything can fail, so that a timeout or an unsupported kind cannot leave the
    // success of an earlier measurement standing.
    spectrum_received = false;
    start_conversation();
    // The kind is tested inside the conversation, so every path passes end_conversation and the
    // port does not stay open.
    if (measurable_kind()) {
        const QString script = script_file(acquisition_script);
        // The script replaces "MES" entirely and must leave the measurement's reply unread,
        // because it is fetched below.
        if (!script.isEmpty())
            run_script(script);
        else
            serial_port.Write(QStringLiteral("MES"));
        QString reply;
        const bool read = serial_port.Read_attempt(reply);
        if (!replied(read, reply)) {
            show_message(QStringLiteral("Minolta CM-2600d timeout! No spectrum received."));
        } else {
            show_message(reply);
            if (log_transfer_data) {
                // Each measurement replaces the log of the one before. QSaveFile puts the new file
                // in place only on commit, so a failed write keeps the old one. Latin-1 has one
                // byte per character, which makes the byte count comparable to reply.size().
                QSaveFile log(local_path(transfer_log_file()));
                if (!log.open(QIODevice::WriteOnly) || log.write(reply.toLatin1()) != reply.size() || !log.commit())
                    show_message(QStringLiteral("The transfer log ") + transfer_log_file() +
                                 QStringLiteral(" could not be written."));
            }
            spectrum_received = parse_reply(reply);
        }
    }
    end_conversation();
    busy = false;
}

// Fields before the first known status are skipped, and those after it are values:
// "OK00,45.2,46.0" puts 0.452 and 0.46 into points 0 and 1. A status without values ends the
// parsing with false, after its message.
bool Tminolta_main::parse_reply(const QString& reply)
{
    using namespace minolta_main_unit;
    bool status_found = false;
    bool faulty = false;
    size_t point = 0;
    for (const QString& field : reply.split(u',')) {
        const QString kept = kept_characters(field);
        if (!status_found) {
            for (const reply_status& status : statuses) {
                if (kept != QLatin1String(status.code))
                    continue;
                if (status.message)
                    show_message(windowTitle() + QLatin1String(status.message));
                if (!status.values_follow)
                    return false;
                status_found = true;
            }
            continue;
        }
        // Extra fields are ignored instead of being written past the end of raw.
        if (point >= raw->y_data.size())
            continue;
        float percent = 0.0f;
        if (number_from_string(kept, percent))
            raw->y_data[point] = percent / 100.0f;
        else
            faulty = true;
        // Advances after an unreadable value too, so that the following values keep their
        // wavelengths.
        ++point;
    }
    if (faulty)
        show_message(QStringLiteral("Error in received data"));
    return status_found && !faulty;
}

// ---- Tminolta_main_2 ----

Tminolta_main_2::Tminolta_main_2(QWidget* owner) : Tminolta_main(owner)
{
    setWindowTitle(QStringLiteral("Minolta XXX"));
    // The base constructor has already set 360 to 740 nm and shown the dialog once; this call
    // replaces the range and shows it again, now with this class's initializations.
    take_device_range(400.0f, 700.0f, minolta_main_unit::cm_2002_values);
}

bool Tminolta_main_2::parse_lines(const QString& reply)
{
    const QStringList fields = reply.split(u'\n');
    qsizetype next = 0;
    bool faulty = false;
    // next runs over lines and point over wavelengths, so a skipped "OK00" uses up no point:
    // "OK00", "12.5", "13.0" fill points 0 and 1 with 0.125 and 0.13.
    for (size_t point = 0; point < size_t(minolta_main_unit::cm_2002_values) && point < raw->y_data.size(); ++point) {
        while (next < fields.size() && fields.at(next) == QStringLiteral("OK00"))
            ++next;
        const QString field = next < fields.size() ? fields.at(next++) : QString();
        float percent = 0.0f;
        if (number_from_string(field, percent))
            raw->y_data[point] = percent / 100.0f;
        else
            faulty = true;
    }
    if (faulty)
        show_message(QStringLiteral("Error in received data"));
    return !faulty;
}

void Tminolta_main_2::initializations()
{
    // The cursor lasts until the end of this scope and so covers the whole dialogue with its
    // waiting times.
    const wait_cursor hourglass;
    Tminolta_main::initializations();
}

void Tminolta_main_2::raw_spectrum()
{
    using namespace minolta_main_unit;
    // Has to come before start_conversation, because it opens and closes the port itself.
    initializations();
    raw->set_range(dev_min, dev_max, dev_nop, dev_spec);
    busy = true;
    spectrum_received = false;
    start_conversation();
    if (measurable_kind()) {
        const QString script = script_file(cm_2002_script);
        // This instrument has no built-in command to fall back on, so without the script nothing
        // is measured and spectrum_received stays false.
        if (script.isEmpty()) {
            show_message(QStringLiteral("The Minolta script file ") + MakeHelpfileName(cm_2002_script) +
                         QStringLiteral(" does not exist. No spectrum measured."));
        } else {
            run_script(script);
            Report_line(QString());
            QString reply;
            serial_port.Read_attempt(reply);
            spectrum_received = parse_lines(reply);
        }
    }
    end_conversation();
    busy = false;
}
