/*
 * Edits the configuration record of a spectrometer through a list of bindings, one per control,
 * each pairing a function that shows a member with one that takes it back. build fills that list
 * once, and FormShow reads the record into DeviceData and runs the show functions. Saving reads
 * the record afresh, runs the take functions on a copy in list order and writes the copy after the
 * last one has accepted. A new member therefore needs one call in build and no change to reading
 * or saving. m_DeviceHandle must name the device before the window is shown.
 */
#include "acquire/avantes_eeprom_window.h"

#include "acquire/avantes_io_windows.h"
#include "foundation/number_text.h"
#include "foundation/user_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

// Both reading paths fill this shared record, and SaveToEEPromClick puts the edited copy into it
// just before the write.
DeviceConfigType DeviceData;

namespace {
namespace avantes_eeprom {

struct sensor {
    const char* name;
    int32_t code;
};

// The position in this table is the position in the list, because build adds the names in this
// order and sensor_code indexes by it. Position and code do not run in step to the end: position
// 17 holds 18, but position 18 holds 21.
constexpr std::array<sensor, 24> sensors{{
    {"HAMS8378_256", 1},       {"HAMS8378_1024", 2},      {"ILX554", 3},           {"HAMS9201", 4},
    {"TCD1304", 5},            {"TSL1301", 6},            {"TSL1401", 7},          {"HAMS8378_512", 8},
    {"HAMS9840", 9},           {"ILX511", 10},            {"HAMS10420_2048X64", 11}, {"HAMS11071_2048X64", 12},
    {"HAMS7031_1024X122", 13}, {"HAMS7031_1024X58", 14},  {"HAMS11071_2048X16", 15}, {"HAMS11155", 16},
    {"SU256LSB", 17},          {"SU512LDB", 18},          {"HAMS11638", 21},       {"HAMS11639", 22},
    {"HAMS12443", 23},         {"HAMG9208_512", 24},      {"HAMG13913", 25},       {"HAMS13496", 26},
}};
// The sensor stored when the list has no selection.
constexpr int32_t unselected_sensor = 3;
// Clock cycles per nanosecond of the delay and laser timings: 6 / 125.
constexpr double cycles_per_ns = 6.0 / 125.0;

// Reports a text that failed its check. The promise that nothing was written holds because the
// take functions run before AVS_SetParameter and the first false ends the save.
void refuse(const QString& caption, const QString& text)
{
    show_message(QStringLiteral("'") + text + QStringLiteral("' is not a valid value for \"") + caption
                 + QStringLiteral("\". Nothing was written to the spectrometer."));
}

// Parses text as an integer from lowest to highest, both included. value is overwritten even on
// refusal, with 0 when the text is no number, so callers use it only after true. Reading as
// int64_t lets the limits of 32-bit members be compared without wrapping.
bool whole_number(const QString& caption, const QString& text, int64_t lowest, int64_t highest, int64_t& value)
{
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    if (!ok || value < lowest || value > highest) {
        refuse(caption, text);
        return false;
    }
    return true;
}

bool decimal_number(const QString& caption, const QString& text, double& value)
{
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        refuse(caption, text);
        return false;
    }
    return true;
}

// Seven decimals after the leading digit give eight significant digits: 0.000012345678 becomes
// 1.2345678E-05.
QString exponent_text(double value)
{
    return QString::number(value, 'E', 7);
}

// The lowest byte comes first: 0x04030201 prints the parts 1, 2, 3 and 4. address_of packs in the
// same order, so a text shown here goes back to the same number.
QString dotted(uint32_t address)
{
    return QString::asprintf("%d.%d.%d.%d", int(address & 0xFF), int((address >> 8) & 0xFF), int((address >> 16) & 0xFF),
                             int((address >> 24) & 0xFF));
}

// Reverses dotted. Needs exactly four parts of 0 to 255; an empty part, as between two adjacent
// dots, fails toInt. address receives its value after the fourth part has passed, so a refusal
// leaves it unchanged.
bool address_of(const QString& caption, const QString& text, uint32_t& address)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4) {
        refuse(caption, text);
        return false;
    }
    uint32_t made = 0;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const int byte = parts[i].toInt(&ok);
        if (!ok || byte < 0 || byte > 255) {
            refuse(caption, text);
            return false;
        }
        made |= uint32_t(byte) << (8 * i);
    }
    address = made;
    return true;
}

// Drops blank lines at the end, so a final newline adds no value and an empty memo gives an empty
// list. Blank lines in between stay and are later refused as numbers, since skipping them would
// move the values after them to a lower index.
QStringList memo_lines(const QPlainTextEdit* memo)
{
    QStringList lines = memo->toPlainText().split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    return lines;
}

}  // namespace avantes_eeprom
}  // namespace

namespace {

// Builds the pages and their member controls.
class page_builder {
public:
    // Puts the grid on a new tab. The page owns the layout and the tab widget owns the page, so
    // the builder may go out of scope at the end of build.
    page_builder(QTabWidget* tabs, const QString& title) : layout_(new QGridLayout)
    {
        auto* page = new QWidget;
        page->setLayout(layout_);
        tabs->addTab(page, title);
    }
    explicit page_builder(QGridLayout* layout) : layout_(layout) {}

    QLineEdit* line(const QString& caption, const QString& unit = QString())
    {
        auto* edit = new QLineEdit;
        add(caption, edit, unit);
        return edit;
    }
    // Places caption, control and unit in columns 0 to 2 of the next row; an empty unit leaves
    // column 2 free. The widgets become children of the window or page that the grid belongs to,
    // which deletes them.
    template <class T>
    QWidget* add(const QString& caption, T* control, const QString& unit = QString())
    {
        layout_->addWidget(new QLabel(caption), row_, 0);
        layout_->addWidget(control, row_, 1);
        if (!unit.isEmpty())
            layout_->addWidget(new QLabel(unit), row_, 2);
        ++row_;
        return control;
    }

private:
    QGridLayout* layout_;
    int row_ = 0;
};

}  // namespace

TfrmEEprom::TfrmEEprom(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setWindowTitle(QStringLiteral("EEprom Settings"));
    build();
}

// Maps a list position to the stored code: 2 gives 3 and 18 gives 21. The range check covers -1,
// the index of a list without a selection, which gives unselected_sensor.
int32_t TfrmEEprom::sensor_code(int32_t position)
{
    using avantes_eeprom::sensors;
    return position >= 0 && position < int32_t(sensors.size()) ? sensors[size_t(position)].code
                                                               : avantes_eeprom::unselected_sensor;
}

// Searches by code because the codes have a gap: 21 is found at position 18, while 19 and 20 give
// -1.
int32_t TfrmEEprom::sensor_position(int32_t code)
{
    using avantes_eeprom::sensors;
    for (size_t i = 0; i < sensors.size(); ++i)
        if (sensors[i].code == code)
            return int32_t(i);
    return -1;
}

// Creates the controls and fills members_. An accessor returns a reference to a record member, so
// one accessor serves show and take and also fixes the number type. The stored functions outlive
// this call and therefore capture controls and accessors by value. The order of the calls below
// sets the tab order, the order of the checks on saving, and which control a repeated caption
// finds.
void TfrmEEprom::build()
{
    using namespace avantes_eeprom;
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    layout->addLayout(top);
    tabs = new QTabWidget;
    layout->addWidget(tabs);
    btnSaveToEEProm = new QPushButton(QStringLiteral("Save To EEProm"));
    layout->addWidget(btnSaveToEEProm);
    connect(btnSaveToEEProm, &QPushButton::clicked, this, &TfrmEEprom::SaveToEEPromClick);

    using record = DeviceConfigType;
    // A whole-number member between its type's limits.
    const auto whole = [this](page_builder& page, const QString& caption, auto access, const QString& unit = QString()) {
        QLineEdit* edit = page.line(caption, unit);
        using value_type = std::remove_reference_t<decltype(access(std::declval<record&>()))>;
        // The limits come from the member's own type: a uint16_t member takes 0 to 65535, so 70000
        // is refused rather than stored as 4464. The const_cast lets show use the accessor written
        // for take; show reads through it and changes nothing.
        members_.push_back({edit, caption, [edit, access](const record& r) {
                                edit->setText(QString::number(int64_t(access(const_cast<record&>(r)))));
                            },
                            [edit, access, caption](record& r) {
                                int64_t value = 0;
                                if (!whole_number(caption, edit->text(), int64_t(std::numeric_limits<value_type>::min()),
                                                  int64_t(std::numeric_limits<value_type>::max()), value))
                                    return false;
                                access(r) = value_type(value);
                                return true;
                            }});
    };
    // A decimal member shown by format.
    const auto decimal = [this](page_builder& page, const QString& caption, auto access, auto format,
                                const QString& unit) {
        QLineEdit* edit = page.line(caption, unit);
        using value_type = std::remove_reference_t<decltype(access(std::declval<record&>()))>;
        // The save parses the shown text again, so digits that format leaves out do not return to
        // the record. The choice of format is thus part of what gets stored, and very small
        // coefficients need exponent instead of fixed.
        members_.push_back({edit, caption, [edit, access, format](const record& r) {
                                edit->setText(format(double(access(const_cast<record&>(r)))));
                            },
                            [edit, access, caption](record& r) {
                                double value = 0.0;
                                if (!decimal_number(caption, edit->text(), value))
                                    return false;
                                access(r) = value_type(value);
                                return true;
                            }});
    };
    // Capturing decimal by reference is enough because this helper is called within build alone;
    // the format function kept in members_ holds width and decimals by value.
    const auto fixed = [&decimal](page_builder& page, const QString& caption, auto access, uint8_t width,
                                  int32_t decimals, const QString& unit = QString()) {
        decimal(page, caption, access,
                [width, decimals](double value) { return single_to_string(float(value), width, decimals); }, unit);
    };
    const auto exponent = [&decimal](page_builder& page, const QString& caption, auto access) {
        decimal(page, caption, access, [](double value) { return exponent_text(value); }, QString());
    };
    // A box is checked for the value 1 alone and gives back 1 or 0, so another stored value shows
    // unchecked and is saved as 0.
    const auto flag = [this](page_builder& page, const QString& caption, auto access) {
        auto* box = new QCheckBox;
        page.add(caption, box);
        members_.push_back({box, caption, [box, access](const record& r) { box->setChecked(access(const_cast<record&>(r)) == 1); },
                            [box, access](record& r) {
                                access(r) = box->isChecked() ? 1 : 0;
                                return true;
                            }});
    };
    // The index is the stored value, so texts must stand in the order of the stored codes: for
    // Trigger Mode, 0 is Software, 1 Hardware and 2 Single Scan.
    const auto items = [this](page_builder& page, const QString& caption, const QStringList& texts, auto access) {
        auto* list = new QComboBox;
        list->addItems(texts);
        page.add(caption, list);
        members_.push_back({list, caption, [list, access](const record& r) { list->setCurrentIndex(access(const_cast<record&>(r))); },
                            [list, access](record& r) {
                                // An index of -1, a list without a selection, is stored as 0; the
                                // bare cast would store 255.
                                access(r) = uint8_t(std::max(list->currentIndex(), 0));
                                return true;
                            }});
    };
    // Cycles shown as nanoseconds: (v - offset) x 125 / 6; stored back as the exact inverse.
    const auto timing = [this](page_builder& page, const QString& caption, auto access, int64_t offset) {
        QLineEdit* edit = page.line(caption, QStringLiteral("ns"));
        // A count of 7 with offset 1 shows (7 - 1) / 0.048 = 125 ns, and 125 goes back as 6 + 1 =
        // 7. The subtraction is done in int64_t, so a count of 0 with offset 1 gives about -21 ns
        // instead of wrapping around.
        members_.push_back({edit, caption, [edit, access, offset](const record& r) {
                                const double ns = double(int64_t(access(const_cast<record&>(r))) - offset) / cycles_per_ns;
                                edit->setText(single_to_string(float(ns), 7, 0));
                            },
                            [edit, access, offset, caption](record& r) {
                                double ns = 0.0;
                                if (!decimal_number(caption, edit->text(), ns))
                                    return false;
                                // One cycle is about 20.8 ns, so a typed time goes to the nearest
                                // cycle. With offset 0, 100 ns is 4.8 cycles and is stored as 5,
                                // which stands for about 104 ns on the next show.
                                const double cycles = std::round(ns * cycles_per_ns) + double(offset);
                                // The range is checked in double before the cast, since converting
                                // a value outside uint32_t is undefined. With offset 0, -42 ns
                                // gives -2 cycles and is refused.
                                if (cycles < 0.0 || cycles > double(std::numeric_limits<uint32_t>::max())) {
                                    refuse(caption, edit->text());
                                    return false;
                                }
                                access(r) = uint32_t(cycles);
                                return true;
                            }});
    };
    const auto address = [this](page_builder& page, const QString& caption, auto access) {
        QLineEdit* edit = page.line(caption);
        members_.push_back({edit, caption, [edit, access](const record& r) { edit->setText(dotted(access(const_cast<record&>(r)))); },
                            [edit, access, caption](record& r) { return address_of(caption, edit->text(), access(r)); }});
    };
    // A memo of one value a line, filling the array from index 0.
    const auto lines = [this](page_builder& page, const QString& caption, auto access, bool whole_values) {
        auto* memo = new QPlainTextEdit;
        page.add(caption, memo);
        // Line n holds index n - 1. Decimals appear with five significant digits, 0.00123456 as
        // 1.2346E-03, and the save reads them back from that text.
        members_.push_back({memo, caption, [memo, access, whole_values](const record& r) {
                                QStringList texts;
                                for (const auto value : access(const_cast<record&>(r)))
                                    texts << (whole_values ? QString::number(int64_t(value)) : QString::number(double(value), 'E', 4));
                                memo->setPlainText(texts.join(QLatin1Char('\n')));
                            },
                            [memo, access, caption, whole_values](record& r) {
                                auto& values = access(r);
                                const QStringList texts = memo_lines(memo);
                                // Checked before the loop, since the line number is used to index
                                // the array. Fewer lines are allowed: entries past the last line
                                // keep what the record just read holds.
                                if (texts.size() > qsizetype(values.size())) {
                                    show_message(QStringLiteral("\"") + caption + QStringLiteral("\" holds more than ")
                                                 + QString::number(values.size())
                                                 + QStringLiteral(" lines. Nothing was written to the spectrometer."));
                                    return false;
                                }
                                using value_type = std::remove_reference_t<decltype(values[0])>;
                                for (qsizetype i = 0; i < texts.size(); ++i) {
                                    if (whole_values) {
                                        int64_t value = 0;
                                        if (!whole_number(caption, texts[i], 0, std::numeric_limits<uint16_t>::max(), value))
                                            return false;
                                        values[size_t(i)] = value_type(value);
                                    } else {
                                        double value = 0.0;
                                        if (!decimal_number(caption, texts[i], value))
                                            return false;
                                        values[size_t(i)] = value_type(value);
                                    }
                                }
                                return true;
                            }});
    };

    page_builder head(top);
    auto* length = head.line(QStringLiteral("Structure Length"), QStringLiteral("bytes"));
    length->setReadOnly(true);
    // The take function leaves m_Len alone, so the record goes back with the length it was read
    // with.
    members_.push_back({length, QStringLiteral("Structure Length"),
                        [length](const record& r) { length->setText(QString::number(r.m_Len)); },
                        [](record&) { return true; }});
    auto* version = head.line(QStringLiteral("Structure Version"));
    version->setReadOnly(true);
    // Although read-only, this text is parsed on saving. As long as the window has not been
    // filled, the text is empty and refused, which ends the save here, before the blank controls
    // after it are taken.
    members_.push_back({version, QStringLiteral("Structure Version"),
                        [version](const record& r) { version->setText(QString::number(r.m_ConfigVersion)); },
                        [version](record& r) {
                            int64_t value = 0;
                            if (!whole_number(QStringLiteral("Structure Version"), version->text(), 0, 65535, value))
                                return false;
                            r.m_ConfigVersion = uint16_t(value);
                            return true;
                        }});
    auto* information = head.line(QStringLiteral("Information"));
    information->setMaxLength(64);
    // Reading stops at the first null character or at the end of the array, as a text that fills
    // the array has no terminator.
    members_.push_back({information, QStringLiteral("Information"),
                        [information](const record& r) {
                            const auto end = std::find(r.m_aUserFriendlyId.begin(), r.m_aUserFriendlyId.end(), '\0');
                            information->setText(QString::fromLatin1(r.m_aUserFriendlyId.data(), end - r.m_aUserFriendlyId.begin()));
                        },
                        [information](record& r) {
                            const QByteArray text = information->text().toLatin1().left(64);
                            // Clearing first leaves no tail of a longer earlier text: AB copied
                            // over WXYZ would otherwise read ABYZ.
                            r.m_aUserFriendlyId.fill('\0');
                            std::copy(text.begin(), text.end(), r.m_aUserFriendlyId.begin());
                            return true;
                        }});

    page_builder detector(tabs, QStringLiteral("Detector"));
    sensor_list = new QComboBox;
    for (const sensor& s : sensors)
        sensor_list->addItem(QString::fromLatin1(s.name));
    detector.add(QStringLiteral("Sensor"), sensor_list);
    // The list holds positions and the record holds codes, so this member is converted both ways
    // instead of using items, which stores the index itself.
    members_.push_back({sensor_list, QStringLiteral("Sensor"),
                        [this](const record& r) {
                            const int32_t position = sensor_position(r.m_Detector_SensorType);
                            if (position >= 0)
                                sensor_list->setCurrentIndex(position);
                        },
                        [this](record& r) {
                            r.m_Detector_SensorType = uint8_t(sensor_code(sensor_list->currentIndex()));
                            return true;
                        }});
    // The same caption stands on the Smoothing, Irradiance and Reflectance pages too. edit("Nr Of
    // Pixels") returns this control because the Detector page is built first; a page moved ahead
    // of it would change that.
    whole(detector, QStringLiteral("Nr Of Pixels"), [](record& r) -> auto& { return r.m_Detector_NrPixels; });
    fixed(detector, QStringLiteral("Gain1"), [](record& r) -> auto& { return r.m_Detector_Gain[0]; }, 7, 2);
    fixed(detector, QStringLiteral("Gain2"), [](record& r) -> auto& { return r.m_Detector_Gain[1]; }, 7, 2,
          QStringLiteral("(only used for SU512LDB detector)"));
    fixed(detector, QStringLiteral("Offset1"), [](record& r) -> auto& { return r.m_Detector_Offset[0]; }, 7, 2);
    fixed(detector, QStringLiteral("Offset2"), [](record& r) -> auto& { return r.m_Detector_Offset[1]; }, 7, 2,
          QStringLiteral("(only used for SU512LDB detector)"));
    fixed(detector, QStringLiteral("Ext. Offset"), [](record& r) -> auto& { return r.m_Detector_ExtOffset; }, 7, 2);

    page_builder wavelength(tabs, QStringLiteral("WaveLength Calibration"));
    fixed(wavelength, QStringLiteral("Intercept"), [](record& r) -> auto& { return r.m_Detector_aFit[0]; }, 8, 6);
    fixed(wavelength, QStringLiteral("X1"), [](record& r) -> auto& { return r.m_Detector_aFit[1]; }, 8, 6);
    // Exponent form from here on, because six decimals have no room for a coefficient such as
    // 1.5E-08.
    exponent(wavelength, QStringLiteral("X2"), [](record& r) -> auto& { return r.m_Detector_aFit[2]; });
    exponent(wavelength, QStringLiteral("X3"), [](record& r) -> auto& { return r.m_Detector_aFit[3]; });
    exponent(wavelength, QStringLiteral("X4"), [](record& r) -> auto& { return r.m_Detector_aFit[4]; });

    page_builder defective(tabs, QStringLiteral("Defective Pixels"));
    lines(defective, QStringLiteral("Defective Pixels"), [](record& r) -> auto& { return r.m_Detector_DefectivePixels; }, true);

    page_builder nonlinearity(tabs, QStringLiteral("Nonlinearity Calibration"));
    // Intercept and X1 to X4 repeat captions of the wavelength page, so edit returns the
    // wavelength controls for them; X5 to X7 are found here.
    exponent(nonlinearity, QStringLiteral("Intercept"), [](record& r) -> auto& { return r.m_Detector_aNLCorrect[0]; });
    exponent(nonlinearity, QStringLiteral("X1"), [](record& r) -> auto& { return r.m_Detector_aNLCorrect[1]; });
    exponent(nonlinearity, QStringLiteral("X2"), [](record& r) -> auto& { return r.m_Detector_aNLCorrect[2]; });
    exponent(nonlinearity, QStringLiteral("X3"), [](record& r) -> auto& { return r.m_Detector_aNLCorrect[3]; });
    exponent(nonlinearity, QStringLiteral("X4"), [](record& r) -> auto& { return r.m_Detector_aNLCorrect[4]; });
    exponent(nonlinearity, QStringLiteral("X5"), [](record& r) -> auto& { return r.m_Detector_aNLCorrect[5]; });
    exponent(nonlinearity, QStringLiteral("X6"), [](record& r) -> auto& { return r.m_Detector_aNLCorrect[6]; });
    exponent(nonlinearity, QStringLiteral("X7"), [](record& r) -> auto& { return r.m_Detector_aNLCorrect[7]; });
    fixed(nonlinearity, QStringLiteral("LoCounts"), [](record& r) -> auto& { return r.m_Detector_aLowNLCounts; }, 7, 2);
    fixed(nonlinearity, QStringLiteral("HiCounts"), [](record& r) -> auto& { return r.m_Detector_aHighNLCounts; }, 7, 2);
    flag(nonlinearity, QStringLiteral("Enable NonLinearity Correction"), [](record& r) -> auto& { return r.m_Detector_NLEnable; });

    page_builder stand_alone(tabs, QStringLiteral("StandAlone"));
    // The caption "Enable" first appears here, so check("Enable") returns this box and not the one
    // for dark correction or Tec Control.
    flag(stand_alone, QStringLiteral("Enable"), [](record& r) -> auto& { return r.m_StandAlone_Enable; });
    whole(stand_alone, QStringLiteral("Nr Of Measurements"), [](record& r) -> auto& { return r.m_StandAlone_Nmsr; });

    page_builder measurement(tabs, QStringLiteral("Measurement Settings"));
    whole(measurement, QStringLiteral("Start pixel"), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_StartPixel; });
    whole(measurement, QStringLiteral("Stop pixel"), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_StopPixel; });
    fixed(measurement, QStringLiteral("Integration time"), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_IntegrationTime; },
          7, 2, QStringLiteral("ms"));
    // Offset 1 makes a stored count of 1 read as 0 ns; the laser timings below use offset 0, where
    // a count of 0 reads as 0 ns.
    timing(measurement, QStringLiteral("Integration Delay"), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_IntegrationDelay; }, 1);
    whole(measurement, QStringLiteral("Number of averages"), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_NrAverages; });
    whole(measurement, QStringLiteral("Saturation detection"), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_SaturationDetection; });

    page_builder dark(tabs, QStringLiteral("Dark Correction Settings"));
    flag(dark, QStringLiteral("Enable"), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_CorDynDark_Enable; });
    whole(dark, QStringLiteral("% "), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_CorDynDark_ForgetPercentage; });

    page_builder smoothing(tabs, QStringLiteral("Smoothing Settings"));
    whole(smoothing, QStringLiteral("Model"), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_Smoothing_SmoothModel; });
    whole(smoothing, QStringLiteral("Nr Of Pixels"), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_Smoothing_SmoothPix; });

    page_builder control_settings(tabs, QStringLiteral("Control Settings"));
    whole(control_settings, QStringLiteral("Flashes per Scan"), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_Control_StrobeControl; });
    timing(control_settings, QStringLiteral("Laser delay"), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_Control_LaserDelay; }, 0);
    timing(control_settings, QStringLiteral("Laser width"), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_Control_LaserWidth; }, 0);
    fixed(control_settings, QStringLiteral("Laser wavelength"), [](record& r) -> auto& { return r.m_StandAlone_Meas.m_Control_LaserWaveLength; },
          7, 3, QStringLiteral("nm"));
    // The control is disabled and shows 0, and a save from this window stores 0 whatever the
    // record held.
    auto* ram = control_settings.line(QStringLiteral("Spectra stored to RAM"));
    ram->setEnabled(false);
    members_.push_back({ram, QStringLiteral("Spectra stored to RAM"), [ram](const record&) { ram->setText(QStringLiteral("0")); },
                        [](record& r) {
                            r.m_StandAlone_Meas.m_Control_StoreToRam = 0;
                            return true;
                        }});

    page_builder trigger(tabs, QStringLiteral("Trigger Settings"));
    items(trigger, QStringLiteral("Trigger Mode"), {QStringLiteral("Software"), QStringLiteral("Hardware"), QStringLiteral("Single Scan")},
          [](record& r) -> auto& { return r.m_StandAlone_Meas.m_Trigger_Mode; });
    items(trigger, QStringLiteral("Trigger Source"), {QStringLiteral("External"), QStringLiteral("Synchronized")},
          [](record& r) -> auto& { return r.m_StandAlone_Meas.m_Trigger_Source; });
    items(trigger, QStringLiteral("Trigger Type"), {QStringLiteral("Edge"), QStringLiteral("Level")},
          [](record& r) -> auto& { return r.m_StandAlone_Meas.m_Trigger_SourceType; });

    page_builder irradiance(tabs, QStringLiteral("Irradiance Calibration"));
    whole(irradiance, QStringLiteral("Irradiance Calibration Type"), [](record& r) -> auto& { return r.m_Irradiance_CalibrationType; });
    whole(irradiance, QStringLiteral("Irradiance Fiber Diameter"), [](record& r) -> auto& { return r.m_Irradiance_FiberDiameter; },
          QStringLiteral("micron"));
    lines(irradiance, QStringLiteral("Calibration"), [](record& r) -> auto& { return r.m_Irradiance_IntensityCalib.m_aCalibConvers; }, false);
    fixed(irradiance, QStringLiteral("Integrationtime"), [](record& r) -> auto& { return r.m_Irradiance_IntensityCalib.m_CalInttime; }, 7, 2,
          QStringLiteral("ms"));
    whole(irradiance, QStringLiteral("Model"), [](record& r) -> auto& { return r.m_Irradiance_IntensityCalib.m_SmoothModel; });
    whole(irradiance, QStringLiteral("Nr Of Pixels"), [](record& r) -> auto& { return r.m_Irradiance_IntensityCalib.m_SmoothPix; });

    page_builder reflectance(tabs, QStringLiteral("Reflectance Calibration"));
    lines(reflectance, QStringLiteral("Calibration"), [](record& r) -> auto& { return r.m_Reflectance.m_aCalibConvers; }, false);
    fixed(reflectance, QStringLiteral("Integrationtime"), [](record& r) -> auto& { return r.m_Reflectance.m_CalInttime; }, 7, 2,
          QStringLiteral("ms"));
    whole(reflectance, QStringLiteral("Model"), [](record& r) -> auto& { return r.m_Reflectance.m_SmoothModel; });
    whole(reflectance, QStringLiteral("Nr Of Pixels"), [](record& r) -> auto& { return r.m_Reflectance.m_SmoothPix; });

    page_builder correction(tabs, QStringLiteral("Spectrum Correction"));
    lines(correction, QStringLiteral("Pixel Correction Values"), [](record& r) -> auto& { return r.m_SpectrumCorrect; }, false);

    page_builder temperature(tabs, QStringLiteral("Temperature Sensors"));
    const std::array<const char*, 3> sensors_names{"NTC1 Calibration", "NTC2 Calibration", "Thermistor Calibration"};
    const std::array<const char*, 5> terms{"Intercept", "X1", "X2", "X3", "X4"};
    // Makes fifteen controls from 3 sensors and 5 terms; s = 1 and t = 2 is "NTC2 Calibration X2".
    // The names must keep the index order of m_aTemperature. s and t are captured by value because
    // the loops are over when the accessors run.
    for (size_t s = 0; s < sensors_names.size(); ++s)
        for (size_t t = 0; t < terms.size(); ++t)
            exponent(temperature, QString::fromLatin1(sensors_names[s]) + QLatin1Char(' ') + QString::fromLatin1(terms[t]),
                     [s, t](record& r) -> auto& { return r.m_aTemperature[s][t]; });

    page_builder tec(tabs, QStringLiteral("Tec Control"));
    flag(tec, QStringLiteral("Enable"), [](record& r) -> auto& { return r.m_TecControl_Enable; });
    fixed(tec, QStringLiteral("SetPoint"), [](record& r) -> auto& { return r.m_TecControl_Setpoint; }, 7, 1, QStringLiteral("degree C"));
    fixed(tec, QStringLiteral("X0"), [](record& r) -> auto& { return r.m_TecControl_aFit[0]; }, 7, 3);
    fixed(tec, QStringLiteral("X1"), [](record& r) -> auto& { return r.m_TecControl_aFit[1]; }, 7, 3);

    page_builder ethernet(tabs, QStringLiteral("Ethernet Settings"));
    address(ethernet, QStringLiteral("IP Address"), [](record& r) -> auto& { return r.m_EthernetSettings_IpAddr; });
    address(ethernet, QStringLiteral("Net Mask"), [](record& r) -> auto& { return r.m_EthernetSettings_NetMask; });
    address(ethernet, QStringLiteral("Gateway"), [](record& r) -> auto& { return r.m_EthernetSettings_Gateway; });
    whole(ethernet, QStringLiteral("TCP Port"), [](record& r) -> auto& { return r.m_EthernetSettings_TcpPort; });
    flag(ethernet, QStringLiteral("DHCP Enabled"), [](record& r) -> auto& { return r.m_EthernetSettings_DhcpEnabled; });
    flag(ethernet, QStringLiteral("Link Status"), [](record& r) -> auto& { return r.m_EthernetSettings_LinkStatus; });
}

QWidget* TfrmEEprom::control(const QString& caption) const
{
    for (const member_control& member : members_)
        if (member.caption == caption)
            return member.control;
    return nullptr;
}

// qobject_cast gives null when the caption belongs to another kind of control: edit("Sensor") is
// null, as Sensor is a QComboBox, while choice("Sensor") finds it. The cast passes a null through,
// so an unknown caption needs no check here.
QLineEdit* TfrmEEprom::edit(const QString& caption) const
{
    return qobject_cast<QLineEdit*>(control(caption));
}

QCheckBox* TfrmEEprom::check(const QString& caption) const
{
    return qobject_cast<QCheckBox*>(control(caption));
}

QComboBox* TfrmEEprom::choice(const QString& caption) const
{
    return qobject_cast<QComboBox*>(control(caption));
}

QPlainTextEdit* TfrmEEprom::memo(const QString& caption) const
{
    return qobject_cast<QPlainTextEdit*>(control(caption));
}

// Runs on each show, so reopening the window reads the device again, and a successful read
// replaces edits left in the controls.
void TfrmEEprom::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TfrmEEprom::fill_controls(const DeviceConfigType& record)
{
    for (const member_control& member : members_)
        member.show(record);
}

// Reads with the fixed size avs_device_config_size, without asking for the needed size as the save
// does. On failure the controls keep their former contents and the window stays open.
void TfrmEEprom::FormShow()
{
    tabs->setCurrentIndex(0);
    uint32_t required = 0;
    const int32_t result = AVS_GetParameter(m_DeviceHandle, uint32_t(avs_device_config_size), required, DeviceData);
    if (result != avs_success) {
        show_message(QStringLiteral("Error in AVS_GetParameter, code ") + QString::number(result));
        return;
    }
    fill_controls(DeviceData);
}

// Reads first, so what the take functions leave alone, such as m_Len or array entries past the
// last memo line, is written back as the device has it now. A failed read or a refused control
// returns with the window open and the edits in place; once the write has been tried the window
// closes, even after an error message.
void TfrmEEprom::SaveToEEPromClick()
{
    uint32_t required = 0;
    // A size of 0 asks for the needed size: avs_error_invalid_size is the expected answer and
    // brings that size in required, which the second call then passes.
    int32_t result = AVS_GetParameter(m_DeviceHandle, 0, required, DeviceData);
    if (result == avs_error_invalid_size)
        result = AVS_GetParameter(m_DeviceHandle, required, required, DeviceData);
    if (result != avs_success) {
        show_message(QStringLiteral("Error in AVS_GetParameter, code ") + QString::number(result));
        return;
    }
    // Taken into a copy, so that a refused control leaves the record as the device has it.
    auto taken = std::make_unique<DeviceConfigType>(DeviceData);
    for (const member_control& member : members_)
        if (!member.take(*taken))
            return;
    // The copy reaches DeviceData before the write, so after a failed write DeviceData holds the
    // edited values until the next read.
    DeviceData = *taken;
    result = AVS_SetParameter(m_DeviceHandle, DeviceData);
    if (result != avs_success)
        show_message(QStringLiteral("Error in AVS_SetParameter, code ") + QString::number(result));
    close();
}
