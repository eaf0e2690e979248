#include "coating_line/result_intake.h"

#include "coating_line/coating_line.h"
#include "coating_line/pane_list.h"
#include "coating_line/product_folders.h"
#include "coating_line/results_store.h"
#include "foundation/appended_line.h"
#include "foundation/folders.h"
#include "foundation/message_board.h"
#include "foundation/number_text.h"
#include "foundation/safe_copy.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <exception>
#include <tuple>

namespace {
namespace result_intake_unit {

const QString claim_tag = QStringLiteral("claim");
const QString id_tag = QStringLiteral("id");

// The journal's line of a filed claim: its id, the historian's counter (empty when it has none)
// and the analysis method.
QString id_line(const QString& claimed, int64_t id, std::optional<int32_t> history_counter, int32_t analysis_method)
{
    return id_tag + u'\t' + claimed + u'\t' + QString::number(id) + u'\t' +
           (history_counter ? QString::number(*history_counter) : QString()) + u'\t' +
           QString::number(analysis_method);
}

QString not_processed(const QString& full_name)
{
    return QStringLiteral("Result file ") + full_name + QStringLiteral(" could not be renamed - it is not processed up to now.");
}

// Modification time to the nanosecond.
std::pair<int64_t, int64_t> modification_time(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {0, 0};
    return {int64_t(status.st_mtim.tv_sec), int64_t(status.st_mtim.tv_nsec)};
}

// A writer may make a file in several open and close steps: a file changed less than this ago is
// left for a later pass, which takes it whole.
constexpr int64_t settling_ns = 1000000000;

bool changed_lately(const std::pair<int64_t, int64_t>& modified)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const int64_t age = (int64_t(now.tv_sec) - modified.first) * 1000000000 + (int64_t(now.tv_nsec) - modified.second);
    return age > -settling_ns && age < settling_ns;
}

bool plain_name(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

QString file_name_of(const QString& path)
{
    return QFileInfo(local_path(path)).fileName();
}

}  // namespace result_intake_unit
}  // namespace

result_intake::result_intake(results_store& store, coating_line* line, pane_list* panes)
    : store_(store), line_(line), panes_(panes)
{
}

const QString result_intake::re_import_prefix = QStringLiteral("re_import_");

QString result_intake::results_path()
{
    return product_file(QStringLiteral("measurements/new_results/"));
}

QString result_intake::journal_file()
{
    return product_file(QStringLiteral("result_intake.journal"));
}

QString result_intake::rejected_folder()
{
    return results_path() + QStringLiteral("rejected/");
}

// ---- Journal ----

bool result_intake::journal(const QString& line)
{
    // One write per line, appended: a kill leaves whole lines behind (a torn last line is ignored).
    const bool written = append_line(journal_file(), (line + QLatin1Char('\n')).toUtf8());
    if (written) {
        journal_failure_said_ = false;
    } else if (!journal_failure_said_) {
        journal_failure_said_ = true;
        message_board_message(QStringLiteral("The intake journal ") + journal_file() +
                              QStringLiteral(" cannot be written; the result files wait in ") + results_path() +
                              QStringLiteral(" until it can."));
    }
    return written;
}

std::vector<result_intake::journal_entry> result_intake::read_journal() const
{
    using namespace result_intake_unit;
    std::vector<journal_entry> entries;
    QFile file(local_path(journal_file()));
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The last element follows the last line break: empty, or a line the kill cut short.
    for (qsizetype l = 0; l + 1 < lines.size(); ++l) {
        const QStringList parts = QString::fromUtf8(lines[l]).split(u'\t');
        // Only names inside the exchange folder are ever touched.
        if (parts.size() < 3 || parts.size() > 5 || !plain_name(parts[1]) ||
            (parts[0] == claim_tag && !plain_name(parts[2])))
            continue;
        if (parts[0] == claim_tag) {
            entries.push_back({parts[1], parts[2], std::nullopt});
        } else if (parts[0] == id_tag) {
            bool ok = false;
            first_filing filing;
            filing.id = parts[2].toLongLong(&ok);
            bool counted = false;
            if (const int32_t counter = parts.value(3).toInt(&counted); counted)
                filing.history_counter = counter;
            bool method_given = false;
            if (const int32_t method = parts.value(4).toInt(&method_given); method_given)
                filing.analysis_method = method;
            for (auto& entry : entries)
                if (ok && entry.claimed == parts[1])
                    entry.filing = filing;
        }
    }
    return entries;
}

int64_t result_intake::highest_journaled_id() const
{
    int64_t highest = -1;
    for (const journal_entry& entry : read_journal())
        highest = std::max(highest, entry.filing ? entry.filing->id : int64_t(-1));
    return highest;
}

void result_intake::complete_journal()
{
    remove_temporaries_beside(local_path(journal_file()));
    const std::vector<journal_entry> entries = read_journal();
    name_unknown_claims(entries);
    if (entries.empty())
        return;
    const QString folder = results_path();
    for (const journal_entry& entry : entries) {
        const QString claimed = folder + entry.claimed;
        if (!QFileInfo::exists(local_path(claimed)))
            continue;
        const bool held =
            entry.filing && std::any_of(store_.poi_results.results.begin(), store_.poi_results.results.end(),
                                        [&](const auto& record) { return record->result_id == entry.filing->id; });
        if (held)
            filed_claims_.push_back({claimed, entry.name, *entry.filing, store_.saved_number()});
        else if (entry.filing || file_state(claimed) == file_open_state::closed)
            process_claimed(claimed, entry.name, entry.filing);
        // Otherwise the kill came between the claim and the check, and the writer still holds the file.
        else if (!move_file_without_replacing(claimed, folder + entry.name))
            to_give_back_.push_back({claimed, entry.name});
    }
    release_saved_claims();
    if (filed_claims_.empty())
        rewrite_journal();
    else if (!save_and_release())
        message_board_message(QStringLiteral("The results store ") + results_file() +
                              QStringLiteral(" could not be saved; the result files filed are kept until it is."));
}

void result_intake::name_unknown_claims(const std::vector<journal_entry>& entries) const
{
    // The shape of the names claims are given; other programs may leave temporaries of that shape.
    static const QRegularExpression claim_shape(QStringLiteral("^[0-9]{1,6}_[0-9]{1,6}_[0-9]{1,6}\\.tmp$"));
    const QString folder = results_path();
    for (const QString& name : QDir(local_path(folder)).entryList({QStringLiteral("*.tmp")}, QDir::Files, QDir::Name))
        if (claim_shape.match(name).hasMatch() &&
            std::none_of(entries.begin(), entries.end(), [&](const journal_entry& entry) { return entry.claimed == name; }))
            message_board_message(QStringLiteral("The file ") + folder + name +
                                  QStringLiteral(" has the name of a claimed result file, but the intake journal does "
                                                 "not know it; it is not taken in. When it is a result, rename it to "
                                                 "a name ending in .txt."));
}

bool result_intake::save_and_release()
{
    const bool saved = store_.save();
    release_saved_claims();
    rewrite_journal();
    return saved;
}

bool result_intake::release_saved_claims()
{
    const int64_t saved = store_.saved_number();
    const auto kept = std::stable_partition(filed_claims_.begin(), filed_claims_.end(),
                                            [saved](const filed_claim& claim) { return claim.save > saved; });
    if (kept == filed_claims_.end())
        return false;
    for (auto claim = kept; claim != filed_claims_.end(); ++claim)
        QFile::remove(local_path(claim->claimed));
    filed_claims_.erase(kept, filed_claims_.end());
    return true;
}

void result_intake::rewrite_journal() const
{
    using namespace result_intake_unit;
    const QString journal = local_path(journal_file());
    if (filed_claims_.empty() && to_give_back_.empty()) {
        QFile::resize(journal, 0);
        return;
    }
    QByteArray lines;
    for (const filed_claim& claim : filed_claims_) {
        const QString claimed = file_name_of(claim.claimed);
        lines += (claim_tag + u'\t' + claimed + u'\t' + claim.name + u'\n' +
                  id_line(claimed, claim.filing.id, claim.filing.history_counter,
                          claim.filing.analysis_method.value_or(analysis_method_index)) +
                  u'\n')
                     .toUtf8();
    }
    // A claim still to be given back stays in the journal, so that a kill cannot orphan it.
    for (const auto& [claimed, name] : to_give_back_)
        lines += (claim_tag + u'\t' + file_name_of(claimed) + u'\t' + name + u'\n').toUtf8();
    const QString written = temporary_beside(journal);
    QFile file(written);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write(lines) == lines.size() && file.flush()) {
        file.close();
        if (move_file_replacing(written, journal))
            return;
    }
    // The journal as it stands still names every claim kept.
    QFile::remove(written);
}

void result_intake::give_back_claims()
{
    std::erase_if(to_give_back_, [](const std::pair<QString, QString>& claim) {
        return move_file_without_replacing(claim.first, results_path() + claim.second);
    });
}

// ---- Pass ----

QStringList result_intake::waiting_files() const
{
    using namespace result_intake_unit;
    const QString folder = local_path(results_path());
    // The mask "*.txt" is matched without regard to case.
    QDir any_case(folder, QString(), QDir::NoSort, QDir::Files | QDir::Hidden);
    QStringList names;
    for (const QString& name : any_case.entryList())
        if (name.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
            names << name;
    std::vector<std::tuple<std::pair<int64_t, int64_t>, QString>> ordered;
    for (const QString& name : names)
        if (const auto modified = modification_time(folder + name); !changed_lately(modified))
            ordered.emplace_back(modified, name);
    std::sort(ordered.begin(), ordered.end());
    QStringList result;
    for (const auto& [time, name] : ordered)
        result << name;
    return result;
}

int32_t result_intake::process_new_results()
{
    give_back_claims();
    const QStringList names = waiting_files();
    const qsizetype n = std::min<qsizetype>(std::max(max_number_of_imported_records, 0), names.size());
    working_y_ = 0.0f;
    const size_t filed_before = filed_claims_.size();
    for (qsizetype i = 0; i < n; ++i)
        claim_and_process(names[i]);
    const auto filed = int32_t(filed_claims_.size() - filed_before);
    // The journal is rewritten between two saves only: each save flushes it before it writes.
    store_.take_finished_save();
    if (release_saved_claims())
        rewrite_journal();
    store_.save_when_due(journal_file());
    if (steps)
        steps->results_changed();
    return filed;
}

void result_intake::claim_and_process(const QString& name)
{
    using namespace result_intake_unit;
    const QString folder = results_path();
    const QString full_name = folder + name;
    const QString claimed = temporary_filename(folder);
    if (!journal(claim_tag + u'\t' + file_name_of(claimed) + u'\t' + name) ||
        !move_file_without_replacing(full_name, claimed))
        return;
    // A rename does not refuse a file its writer still holds open: ask, and give it back if so.
    const file_open_state state = file_state(claimed);
    if (state != file_open_state::closed) {
        if (!move_file_without_replacing(claimed, full_name))
            to_give_back_.push_back({claimed, name});
        if (state == file_open_state::unknown && !reported_.contains(full_name)) {
            reported_.insert(full_name);
            message_board_message(QStringLiteral("Result file ") + full_name +
                                  QStringLiteral(" is not taken: whether another program still writes it cannot be "
                                                 "told (it belongs to another account)."));
        }
        return;
    }
    reported_.remove(full_name);
    process_claimed(claimed, name, std::nullopt);
}

void result_intake::process_claimed(const QString& claimed, const QString& name,
                                    const std::optional<first_filing>& earlier)
{
    QStringList lines;
    if (!load_string_list(claimed, lines)) {
        reject(claimed, name, QStringLiteral("the file cannot be read"));
        return;
    }
    result_file_content content;
    QString reason;
    if (parse_result_file(lines, content, reason) != result_file_verdict::valid) {
        reject(claimed, name, reason);
        return;
    }
    file_record(content, claimed, name, earlier);
}

void result_intake::reject(const QString& claimed, const QString& name, const QString& reason)
{
    const QString full_name = results_path() + name;
    message_board_message(result_intake_unit::not_processed(full_name));
    create_folder(rejected_folder());
    QString target = rejected_folder() + name;
    for (int copy = 2; !move_file_without_replacing(claimed, target); ++copy) {
        if (!QFileInfo::exists(local_path(target)) || copy > 1000) {
            message_board_message(QStringLiteral("It stays as ") + claimed + QStringLiteral(": ") + reason);
            return;
        }
        target = rejected_folder() + QFileInfo(name).completeBaseName() + QStringLiteral(" (%1).").arg(copy) +
                 QFileInfo(name).suffix();
    }
    message_board_message(QStringLiteral("It was moved to ") + target + QStringLiteral(": ") + reason);
}

void result_intake::file_record(const result_file_content& content, const QString& claimed, const QString& name,
                                const std::optional<first_filing>& earlier)
{
    poi_tovra_results& results = store_.poi_results;
    const int64_t highest_before = results.highest_result_id;
    results.append_result();
    poi_tovra_result& record = *results.current_record;
    // A record filed again keeps the id it was shown with, whatever the ids were raised to since.
    if (earlier) {
        record.result_id = earlier->id;
        results.highest_result_id = std::max(highest_before, earlier->id);
    }
    record.analysis_method = earlier ? earlier->analysis_method.value_or(analysis_method_index) : analysis_method_index;
    for (const auto& parameter : content.parameters)
        results.set_parameter_value_by_name(parameter.name, parameter.value);
    if (content.quality_number)
        record.quality_number = *content.quality_number;
    record.quality_string = content.quality_string.value_or(QString());
    record.time = content.time.value_or(0.0);
    record.vn = content.vn.value_or(QString());
    record.pane_index = content.pane_index.value_or(QString());
    int32_t* const positions[] = {&record.position_x, &record.position_y, &record.position_z};
    for (int k = 0; k < 3; ++k)
        *positions[k] = content.position[k].value_or(0);
    record.status = content.status;
    if (content.working_y)
        working_y_ = *content.working_y;

    const bool repeat = earlier.has_value() || name.startsWith(re_import_prefix);
    // A record filed again exports the tags of its first filing.
    std::optional<int32_t> history_counter = earlier ? earlier->history_counter : std::nullopt;
    if (!history_counter && steps)
        history_counter = steps->take_history_counter(record);
    if (!journal(result_intake_unit::id_line(result_intake_unit::file_name_of(claimed), record.result_id,
                                             history_counter, record.analysis_method))) {
        // Without its id in the journal a kill would file the record twice: it waits for a later pass.
        results.results.pop_back();
        results.current_record = results.results.empty() ? nullptr : results.results.back().get();
        if (!move_file_without_replacing(claimed, results_path() + name))
            to_give_back_.push_back({claimed, name});
        return;
    }
    filed_claims_.push_back(
        {claimed, name, {record.result_id, history_counter, record.analysis_method}, store_.next_save_number()});
    const QString full_name = results_path() + name;
    for (const QString& position : content.inexact_positions)
        message_board_message(QStringLiteral("Result file ") + full_name + QStringLiteral(": the position ") + position +
                              QStringLiteral(" is no whole number of mm; the record holds 0."));

    // An error of a later step ends the processing of this file; the record stays filed.
    try {
        run_steps(content, record, history_counter, repeat);
    } catch (const std::exception&) {
        message_board_message(result_intake_unit::not_processed(full_name));
    }
}

void result_intake::run_steps(const result_file_content& content, const poi_tovra_result& record,
                              std::optional<int32_t> history_counter, bool repeat)
{
    const QString pane = record.pane_index;
    const QString vn = record.vn;
    if (steps) {
        steps->record_filed(content, record, repeat);
        if (line_ && line_->is_new_pane(vn, pane))
            steps->finish_previous_pane(record);
    }
    const bool prediction = steps && steps->prediction_is_due(record);
    if (line_)
        line_->load_measured_data(vn, pane, QString::number(record.position_x), QString::number(record.position_y),
                                  QString::number(record.position_z), prediction_vn,
                                  QString::number(prediction_x_mm), QString::number(prediction_y_mm),
                                  QString::number(prediction_z_mm));
    if (steps) {
        if (prediction)
            steps->run_prediction(content, record);
        if (history_counter)
            steps->historian_export(content, record, *history_counter, repeat);
    }
    if (panes_ && line_)
        panes_->update_pane_results(pane, record.result_id, *line_);
    if (steps)
        steps->add_to_pane_statistics(content, record, working_y_, repeat);
}

void result_intake::Maximumnumberofimportedrecords1Click()
{
    for (;;) {
        QString answer = QString::number(max_number_of_imported_records);
        // A cancelled box gives the preset, which is accepted as it stands.
        if (!dialogs().input_box(QStringLiteral("Import of results"),
                                 QStringLiteral("Maximum number of imported result records in one step: "), answer))
            return;
        int32_t number = 0;
        if (integer_from_string(answer, number) && number > 0) {
            max_number_of_imported_records = number;
            return;
        }
    }
}
