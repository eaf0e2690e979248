/*
 * Produces measurement files for the heads of the current product. cycle() drives it: it builds
 * the line anew when the product changes, takes a new pane number once the last position is
 * passed, and lets each head that still has a position measure it. The random draws come from one
 * generator, so their order is part of what a seed reproduces. Spectra and result files are
 * written aside and moved into place, and the last pane number outlives the program in a state
 * file.
 */
#include "frontend/line_simulator/line_simulator.h"

#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "foundation/date_time_value.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/key_line_settings.h"
#include "foundation/safe_copy.h"
#include "foundation/string_list_file.h"
#include "objects/exchange/poi_tovra_results.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
namespace line_simulator_unit {

const QString invalid_data = QStringLiteral("Invalid data");
const QString last_pane_key = QStringLiteral("Last pane");
constexpr float first_wavelength = 380.0f;
constexpr float last_wavelength = 780.0f;
constexpr int points = 81;

QString position_text(int32_t position)
{
    return QString::number(position);
}

// Written under a temporary name and then put in place, so that a reader never sees half a file.
void write_in_place(const QString& file, const QByteArray& bytes)
{
    const QString temporary = file + QStringLiteral(".tmp");
    QFile out(local_path(temporary));
    // The move happens only when all bytes were accepted and flushed; after a failure an earlier
    // file stays as it was.
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush()) {
        out.close();
        move_file_replacing(temporary, file);
    }
}

int32_t position_at(const std::vector<int32_t>& positions, int32_t k, int32_t fallback)
{
    // The position lists of the three axes may differ in length; an index outside a list gives the
    // fallback instead of reading past its end.
    return k >= 0 && size_t(k) < positions.size() ? positions[size_t(k)] : fallback;
}

}  // namespace line_simulator_unit
}  // namespace

bool parse_line_simulator_options(const QStringList& arguments, line_simulator_options& options, QString& reason)
{
    // Argument 0 is the program itself. The first bad option ends the parsing, and the options
    // before it are already stored by then.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& option = arguments[i];
        // Moves i on to the number, so that the loop does not take it for an option: with "--seed
        // 7" at 1 and 2, the loop goes on at 3. A missing number leaves ok false and is refused
        // like a malformed one.
        const auto value = [&](int64_t& number) {
            bool ok = false;
            if (i + 1 < arguments.size())
                number = arguments[++i].toLongLong(&ok);
            if (!ok || number < 0)
                reason = option + QStringLiteral(" needs a whole number of at least 0");
            return ok && number >= 0;
        };
        int64_t number = 0;
        if (option == QStringLiteral("--seed")) {
            if (!value(number))
                return false;
            // Only the low 32 bits count: 4294967296 gives the same seed as 0.
            options.seed = uint32_t(number);
        } else if (option == QStringLiteral("--cycles")) {
            if (!value(number))
                return false;
            options.cycles = number;
        } else if (option == QStringLiteral("--interval")) {
            if (!value(number))
                return false;
            if (number > 3600000) {
                reason = option + QStringLiteral(" needs milliseconds from 0 to 3600000");
                return false;
            }
            options.interval_ms = int32_t(number);
        } else if (option == QStringLiteral("--no-heartbeat")) {
            options.heartbeat = false;
        } else if (option == QStringLiteral("--ignore-sigterm")) {
            options.ignore_sigterm = true;
        } else if (option == QStringLiteral("--switch-product") && i + 1 < arguments.size()) {
            // Without a name after it the option does not get here and is refused below as
            // unknown.
            options.switch_product = arguments[++i];
        } else if (option == QStringLiteral("--stop")) {
            options.stop = true;
        } else {
            reason = QStringLiteral("unknown option ") + option;
            return false;
        }
    }
    return true;
}

line_simulator::line_simulator(const line_simulator_options& options, const QString& heartbeat_file)
    : options_(options), heartbeat_file_(heartbeat_file), random_(options.seed)
{
}

double line_simulator::uniform()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_);
}

double line_simulator::normal()
{
    // The distribution is made new for each draw, so a second value it may hold back is not
    // carried over and the sequence follows from the state of random_ alone.
    return std::normal_distribution<double>(0.0, 1.0)(random_);
}

void line_simulator::beat(int64_t now_ms)
{
    // A negative last_beat_ms_ means no beat yet, so the first call writes at once. After a beat
    // at 0 a call at 9999 returns and one at 10000 writes.
    if (!options_.heartbeat || (last_beat_ms_ >= 0 && now_ms - last_beat_ms_ < heartbeat_interval_ms))
        return;
    // Noted before the file is written, so a failed write is tried again only after a full
    // interval.
    last_beat_ms_ = now_ms;
    create_folder(QFileInfo(local_path(heartbeat_file_)).path());
    QFile file(local_path(heartbeat_file_));
    if (file.open(QIODevice::WriteOnly))
        file.write("alive\r\n");
}

void line_simulator::follow_current_product()
{
    int count = 0;
    // The name of the file is the product's name; its content is not read here.
    const QString name = get_first_File_in_folder(tovra_file(QStringLiteral("database/current_product/")),
                                                  QStringLiteral("*.*"), count);
    // While there is no line, the rest runs again in every cycle, so a product that was missing or
    // refused is tried again.
    if (name == product_ && line_)
        return;
    product_ = name;
    // The old line goes before the new name is checked; with an empty or refused name cycle() then
    // measures nothing, rather than going on with the former product's heads.
    line_.reset();
    if (name.isEmpty() || !product_name_refusal(name).isEmpty())
        return;
    product = name;
    // The line makes its heads' folders inside "measurements".
    QDir().mkpath(local_path(product_file(QStringLiteral("measurements/new_results"))));
    line_ = std::make_unique<coating_line>();
    line_->initialize(name);
    // Needs line_ to be set, since the clean-up in next_pane() walks its heads. It also puts
    // position_ back to 0, as the old index means nothing for the new heads.
    next_pane();
}

void line_simulator::next_pane()
{
    using namespace line_simulator_unit;
    const QString state = tovra_file(QString::fromLatin1(state_file_name));
    QStringList lines;
    load_string_list(state, lines);
    int32_t last = 0;
    get_integer(lines, last_pane_key, last, 0);
    // After INT32_MAX the numbers start again at 1, which avoids a signed overflow.
    last = last < INT32_MAX ? last + 1 : 1;
    // Saved before the pane is measured, so a stop in the middle of a pane skips its number at the
    // next start instead of giving it twice.
    save_string_list({last_pane_key, QString::number(last)}, state);
    pane_ = QString::number(last);
    position_ = 0;
    forget_old_panes(last);
    // Drawn once per pane and kept, so all heads and positions agree on whether this pane is an
    // outlier.
    outlier_pane_ = uniform() < 0.2;
}

void line_simulator::forget_old_panes(int32_t newest) const
{
    if (!line_)
        return;
    // Pane numbers start again at 1 after the largest: a number above the newest is older.
    static const QRegularExpression pane_part(QStringLiteral("^(\\d+)(___|\\.)"));
    for (varnel* head : line_->heads()) {
        const QString folder =
            local_path(product_file(QStringLiteral("measurements/") + head->name + QStringLiteral("/analyzed/")));
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            // Names that do not begin with a number, such as "last.txt", do not match and stay.
            const QRegularExpressionMatch match = pane_part.match(name);
            bool ok = false;
            const int64_t pane = match.hasMatch() ? match.captured(1).toLongLong(&ok) : 0;
            // With 500 as the newest, 301 to 500 stay and 300 goes, since 500 - 300 = 200. When
            // the numbers start again at 1, the panes before that go at once. A number too large
            // for 64 bits leaves ok false and its file in place.
            if (ok && (pane > newest || newest - pane >= kept_panes))
                QFile::remove(folder + name);
        }
    }
}

void line_simulator::cycle()
{
    follow_current_product();
    if (line_) {
        // The head with the most positions sets the length of a pane. With heads of 3 and 1
        // positions a pane takes three cycles, and the second head measures only in the first.
        int32_t positions = 1;
        for (varnel* head : line_->heads())
            positions = std::max(positions, head->no_positions);
        if (position_ >= positions)
            next_pane();
        for (varnel* head : line_->heads())
            if (position_ < head->no_positions)
                measure(*head);
        ++position_;
    }
    // Cycles without a line count too, so the switch comes after the first cycle even when no
    // product was current.
    if (++cycles_done_ == 1 && !options_.switch_product.isEmpty()) {
        const QString folder = tovra_file(QStringLiteral("database/current_product/"));
        // The old entries go first because follow_current_product() takes the first file it finds.
        // The new product is taken up in the next cycle.
        for (const QString& old : QDir(local_path(folder)).entryList(QDir::Files))
            QFile::remove(local_path(folder) + old);
        save_string_list({options_.switch_product}, folder + options_.switch_product);
    }
}

void line_simulator::measure(varnel& head)
{
    using namespace line_simulator_unit;
    const int32_t x = position_at(head.position_x, position_, 0);
    const int32_t y = position_at(head.position_y, position_, 0);
    const int32_t z = position_at(head.position_z, position_, 0);
    // One full sine in 120 cycles: the phase is 0 in the first cycle and the drift peaks at
    // cycles_done_ = 30. All heads of a cycle share it, as the counter moves only after they have
    // measured.
    const double drift_phase = 2.0 * std::numbers::pi * double(cycles_done_) / 120.0;

    poi_tovra_results result;
    for (int32_t i = 0; i < line_->no_parameters(); ++i)
        result.add_parameter(line_->parameter_name(i));
    result.append_result();
    poi_tovra_result& record = *result.current_record;
    const bool invalid = uniform() < 0.02;
    QStringList last_values;
    float shift = 0.0f;
    for (int32_t i = 0; i < line_->no_parameters(); ++i) {
        const a_parameter& p = *line_->parameter(i);
        // Half the range is the distance from the target to the upper tolerance. The floor of 1e-6
        // keeps the division for shift away from zero when the two are equal. With target 10 and
        // maximum 12 it is 2: the drift adds at most 0.6, the noise has a deviation of 0.3 and an
        // outlier pane lies 3.2 higher, around 13.2.
        const double half_range = std::max(double(p.tolerated_max) - double(p.target_value()), 1e-6);
        double value = p.target_value() + 0.3 * half_range * std::sin(drift_phase) + 0.15 * half_range * normal();
        // About one pane in five lies outside the tolerances.
        if (outlier_pane_)
            value += 1.6 * half_range;
        // The first parameter's deviation, in half ranges, later moves the phase of the spectra,
        // so that they change along with the values.
        if (i == 0)
            shift = float((value - p.target_value()) / half_range);
        // Name and value become two lines in turn. They are listed for an invalid measurement too,
        // whose record gets none of the values.
        last_values << p.name << QString::number(value, 'g', 7);
        if (!invalid)
            record.parameter_value[size_t(i)] = float(value);
    }
    // Between 0.0005 and 0.0015. It is drawn for an invalid record as well, so each measurement
    // takes the same draws.
    record.quality_number = float(1e-3 * (0.5 + uniform()));
    record.quality_string = invalid ? invalid_data : QStringLiteral("OK");
    record.time = date_time_value(QDateTime::currentDateTime());
    record.vn = head.name;
    record.pane_index = pane_;
    record.position_x = x;
    record.position_y = y;
    record.position_z = z;

    const QString analyzed = product_file(QStringLiteral("measurements/") + head.name + QStringLiteral("/analyzed/"));
    const QString positions = QStringLiteral("___") + position_text(x) + QStringLiteral("___") + position_text(y) +
                              QStringLiteral("___") + position_text(z);
    // An inspection names the spectra with 0 for a position the result has not.
    QString inspected_positions;
    QString result_name = pane_;
    // For pane 12 with only y = 150 the inspected part is "___0___150___0", while result_name
    // leaves the missing positions out and becomes "12___150".
    for (const int32_t position : {x, y, z}) {
        inspected_positions += QStringLiteral("___") + position_text(position == no_position ? 0 : position);
        if (position != no_position)
            result_name += QStringLiteral("___") + position_text(position);
    }
    int spectrum_number = 0;
    for (const auto& spectrum : head.the_spectra) {
        QByteArray text;
        // Each further spectrum of the head is moved by 0.7, so that they do not coincide.
        const double phase = 0.8 * double(shift) + 0.7 * spectrum_number++;
        for (int k = 0; k < points; ++k) {
            // 81 points over 400 make steps of 5: 380.0, 385.0 and so on to 780.0.
            const float wavelength = first_wavelength + float(k) * (last_wavelength - first_wavelength) / (points - 1);
            // Swings between 4 and 14; the spectrum named "T" takes 92 minus that, so 78 to 88.
            const double r = 9.0 + 5.0 * std::sin(2.0 * std::numbers::pi * (wavelength - 380.0) / 260.0 + phase);
            const double value = spectrum->name == QStringLiteral("T") ? 92.0 - r : r;
            text += QByteArray::number(wavelength, 'f', 1) + '\t' + QByteArray::number(value, 'f', 3) + "\r\n";
        }
        const QString file = analyzed + pane_ + QStringLiteral("___") + spectrum->name + positions + u'.' +
                             head.default_extension;
        write_in_place(file, text);
        write_in_place(analyzed + pane_ + QStringLiteral("___") + spectrum->name + inspected_positions +
                           QStringLiteral(".xy"),
                       text);
    }
    save_string_list(last_values, analyzed + QStringLiteral("last.txt"));

    const QString staging = product_file(QStringLiteral("measurements/") + head.name + QStringLiteral("/in progress/"));
    result.generate_result_files(staging, QStringLiteral("_"), no_position);
    QString written = pane_;
    // Has to give the name under which the result file was staged, or neither the copy nor the
    // move finds it. It ends at the first missing position, where result_name only skips it: x =
    // 10, no y and z = 30 give "12_10" here and "12___10___30" there.
    for (const int32_t position : {x, y, z}) {
        if (position == no_position)
            break;
        written += u'_' + QString::number(position);
    }
    // All heads share "new_results", so head, pane and position number together keep their files
    // apart, as in "A_12_1.txt" for the first position.
    const QString name = head.name + u'_' + pane_ + u'_' + QString::number(position_ + 1) + QStringLiteral(".txt");
    QFile staged(local_path(staging + written + QStringLiteral(".txt")));
    if (staged.open(QIODevice::ReadOnly))
        write_in_place(analyzed + result_name + QStringLiteral(".txt"), staged.readAll());
    staged.close();
    // Comes last: the copy above must be read while the staged file is still there, and the result
    // appears in "new_results" only after its spectra have been dealt with.
    move_file_replacing(staging + written + QStringLiteral(".txt"),
                        product_file(QStringLiteral("measurements/new_results/")) + name);
}
