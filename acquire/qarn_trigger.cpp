/*
 * Computes a formula on each trigger and runs one script from one of two lists, depending on
 * whether the result exceeds a threshold. Each list has its own position, so its scripts take
 * turns over successive triggers and a change of side does not disturb the other list. Settings
 * come from the dialog or from a stream whose layout depends on the object generation, and
 * commands addressed to the object's name switch it on and off. While inactive, it neither
 * computes nor runs a script.
 */
#include "acquire/qarn_trigger.h"

#include "acquire/engine_main_window.h"
#include "acquire/qarn_trigger_dialog.h"
#include "foundation/byte_stream.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/numerics/equation.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "objects/exchange/poi.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>
#include <limits>

namespace {
namespace qarn_trigger_unit {

// Streams of a generation above this one hold the active flag, those above the next constant also
// hold the full script lists. Writing and reading must test the same limits.
constexpr long double active_above = 4.05L;
constexpr long double script_lists_above = 4.17L;
constexpr int threshold_digits = 15;

// The lines of a memo; a trailing line break opens no further line, an empty memo has none.
QStringList memo_lines(const QPlainTextEdit& memo)
{
    QString text = memo.toPlainText();
    // Only one break is removed, so a blank line before it stays as an empty entry.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    // Splitting an empty text would give one empty entry, hence the separate case.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void resize_list(QStringList& list, int32_t count)
{
    // A negative count empties the list. Shrinking drops entries from the end, growing adds empty
    // names.
    const int32_t wanted = std::max(count, 0);
    while (list.size() > wanted)
        list.removeLast();
    while (list.size() < wanted)
        list.append(QString());
}

void write_list_rest(QIODevice& stream, const QStringList& list)
{
    write_int32(stream, int32_t(list.size()));
    // Starts at 1 because store_config has written the first entry already: for three scripts this
    // writes the count 3, then the second and third name.
    for (qsizetype i = 1; i < list.size(); ++i)
        save_string_to_stream(list[i], stream);
}

// The stored count resizes the list (whose first entry is read already) before its entries.
void read_list_rest(QIODevice& stream, QStringList& list)
{
    const int32_t count = read_int32(stream);
    // Tests the count before it is allowed to size the list.
    check_stream_count(stream, std::max(count - 1, 0), 4);
    // A count of 0 also removes the first entry, which an empty list had stored as an empty
    // string.
    resize_list(list, count);
    for (qsizetype i = 1; i < list.size(); ++i)
        load_checked_string(list[i], stream);
}

}  // namespace qarn_trigger_unit
}  // namespace

qarn_trigger::qarn_trigger(QWidget* parent_window) : generic_spectrometer(parent_window)
{
    type_spec.assign(QStringLiteral("QARN trigger"));
    object_name = QStringLiteral("QARN trigger");
    no_spectra = 1;
    ellipsometry = false;
    required_object_generation = 4.02f;
}

void qarn_trigger::set_trigger_count_above_max(int32_t count)
{
    qarn_trigger_unit::resize_list(scripts_above_threshold, count);
}

void qarn_trigger::set_trigger_count_below_max(int32_t count)
{
    qarn_trigger_unit::resize_list(scripts_below_threshold, count);
}

void qarn_trigger::store_config(QIODevice& stream)
{
    using namespace qarn_trigger_unit;
    generic_spectrometer::store_config(stream);
    write_single(stream, value);
    write_single(stream, threshold);
    save_string_to_stream(formula, stream);
    // value(0) gives an empty string for an empty list, so this field is present in each stream.
    // The first names go above, then below, while the rests further down go below, then above;
    // load_config keeps to the same order.
    save_string_to_stream(scripts_above_threshold.value(0), stream);
    save_string_to_stream(scripts_below_threshold.value(0), stream);
    if (generation_above(program_object_version, active_above))
        write_bool(stream, active);
    if (generation_above(program_object_version, script_lists_above)) {
        write_list_rest(stream, scripts_below_threshold);
        write_list_rest(stream, scripts_above_threshold);
    }
}

void qarn_trigger::load_config(QIODevice& stream)
{
    using namespace qarn_trigger_unit;
    generic_spectrometer::load_config(stream);
    value = read_single(stream);
    threshold = read_single(stream);
    load_checked_string(formula, stream);
    QString first_above;
    QString first_below;
    load_checked_string(first_above, stream);
    load_checked_string(first_below, stream);
    // Both lists start again with one entry, and a file without the list part ends up with just
    // these.
    scripts_above_threshold = QStringList{first_above};
    scripts_below_threshold = QStringList{first_below};
    // An older file has no flag: the trigger is then active, and the short circuit keeps read_bool
    // from taking bytes that belong to the next item.
    active = !generation_above(file_object_version, active_above) || read_bool(stream);
    if (generation_above(file_object_version, script_lists_above)) {
        read_list_rest(stream, scripts_below_threshold);
        read_list_rest(stream, scripts_above_threshold);
    }
}

void qarn_trigger::edit()
{
    Tqarn_trigger_dialog dialog(parent);
    dialog.formula_edit->setText(formula);
    dialog.threshold_edit->setText(float_to_text_general(threshold, qarn_trigger_unit::threshold_digits));
    dialog.below_memo->setPlainText(scripts_below_threshold.join(QLatin1Char('\n')));
    dialog.above_memo->setPlainText(scripts_above_threshold.join(QLatin1Char('\n')));
    dialog.active_box->setChecked(active);
    float new_threshold = 0.0f;
    int answer = QDialog::Rejected;
    do
        answer = run_modal(dialog);
    while (!number_from_string(dialog.threshold_edit->text(), new_threshold));
    // Nothing has been written to the trigger up to here, so leaving without OK keeps formula,
    // threshold, flag and lists.
    if (answer != QDialog::Accepted)
        return;
    formula = dialog.formula_edit->text();
    threshold = new_threshold;
    active = dialog.active_box->isChecked();
    // A blank line between names becomes an empty entry that takes its turn in run_next, though
    // script_names leaves it out.
    scripts_below_threshold = qarn_trigger_unit::memo_lines(*dialog.below_memo);
    scripts_above_threshold = qarn_trigger_unit::memo_lines(*dialog.above_memo);
}

QString qarn_trigger::name_of_spectrum(int32_t recording) const
{
    return recording == 1 ? QStringLiteral("Reflectance") : QString();
}

bool qarn_trigger::object_command(const QString& object, const QString& command)
{
    // Case and outer blanks do not matter. False tells the caller that the command was not taken,
    // here for another object and below for an unknown word.
    if (object.toLower().trimmed() != name().toLower().trimmed())
        return false;
    const QString word = command.toLower().trimmed();
    if (word == u"activate" || word == u"wake up")
        active = true;
    else if (word == u"sleep" || word == u"stop" || word == u"de-activate")
        active = false;
    else
        return false;
    return true;
}

bool qarn_trigger::compute_value()
{
    formula_tree tree = FunktionsAnalyse(formula);
    const long double result = FunktionsBerechnung(tree.get(), 0, 0, 0, 0, 0);
    // Freed before the result is tested, so the failure path does not keep the tree.
    delete_function(tree);
    // The result must be finite and fit a float before the conversion; otherwise value keeps its
    // last good number.
    if (!std::isfinite(result) || std::fabs(result) > std::numeric_limits<float>::max()) {
        message_board_message(name() + QStringLiteral(": the trigger formula cannot be computed: ") + formula);
        return false;
    }
    value = float(result);
    return true;
}

void qarn_trigger::trigger()
{
    if (!active || !compute_value())
        return;
    // A value equal to the threshold counts as below: 5 against 5 runs the lower list.
    if (value > threshold)
        run_next(scripts_above_threshold, trigger_count_above);
    else
        run_next(scripts_below_threshold, trigger_count_below);
}

QStringList qarn_trigger::script_names() const
{
    QStringList names = scripts_above_threshold + scripts_below_threshold;
    names.removeAll(QString());
    names.removeDuplicates();
    return names;
}

void qarn_trigger::run_next(const QStringList& scripts, int32_t& position)
{
    if (scripts.isEmpty())
        return;
    // The position outlives changes to the list, so one left over from a longer list starts again
    // at the first script.
    if (position < 0 || position >= scripts.size())
        position = 0;
    if (the_boss)
        the_boss->execute_script_by_name(scripts[position]);
    // Moves on even when there is no the_boss to run the script. Three scripts give the positions
    // 0, 1, 2, 0.
    if (++position >= scripts.size())
        position = 0;
}
