/*
 * Runs one SQL query at a time and shows its result in a grid that is filled in batches. run_query
 * drops the previous rows, keeps the open query in unread_ and lets fetch_rows copy records into
 * records_ and the grid; scrolling to the bottom, record_count and go_to_record ask for more. Grid
 * row r shows records_[r], so forget_rows empties both together. open_connection has to succeed
 * first, because run_query does not connect.
 */
#include "spectra/outside_database_form.h"

#include "foundation/folders.h"
#include "foundation/sql_connection_string.h"
#include "foundation/user_dialogs.h"
#include "spectra/outside_database_services.h"

#include <QCloseEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlField>
#include <QTableWidget>
#include <QVBoxLayout>

#include <limits>

namespace {
namespace outside_database_form_unit {

// The rows the grid reads at a time.
constexpr int32_t rows_per_fetch = 100;

}  // namespace outside_database_form_unit
}  // namespace

outside_database_form::outside_database_form(QWidget* owner, const QString& caption, const QString& connection_file)
    : QWidget(owner, Qt::Window), connection_file_(connection_file)
{
    setWindowTitle(caption);
    layout_ = new QVBoxLayout(this);
    layout_->addWidget(new QLabel(QStringLiteral("Connection string:"), this));
    connection_string_editor = new sql_connection_string_editor(this);
    layout_->addWidget(connection_string_editor);
    sql_command_editor = new QPlainTextEdit(this);
    grid = new QTableWidget(this);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // The added rows raise the scroll bar's maximum, so the next batch waits until the user
    // reaches the new bottom.
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= grid->verticalScrollBar()->maximum())
            fetch_rows(fetched_record_count() + outside_database_form_unit::rows_per_fetch);
    });
    const QString file = file_in_application_directory(connection_file_);
    QString text;
    if (read_connection_file && QFile::exists(file))
        read_connection_file(text, file);
    connection_string_editor->set_connection_string(text);
}

outside_database_form::~outside_database_form() = default;

void outside_database_form::closeEvent(QCloseEvent* event)
{
    // The hook may be empty, and calling an empty std::function would throw.
    if (write_connection_file)
        write_connection_file(connection_string_editor->connection_string(), file_in_application_directory(connection_file_));
    QWidget::closeEvent(event);
}

spectra_database_owner* outside_database_form::engine_owner() const
{
    return dynamic_cast<spectra_database_owner*>(parentWidget());
}

bool outside_database_form::open_connection()
{
    if (connection.is_open())
        return true;
    const QString text = connection_string_editor->connection_string();
    if (text.trimmed().isEmpty())
        return false;
    QString error;
    const std::optional<sql_connection_settings> settings = settings_from_connection_string(text, QString(), error);
    if (!settings) {
        show_message(error);
        return false;
    }
    if (!connection.open(*settings)) {
        show_message(connection.last_error());
        return false;
    }
    return true;
}

void outside_database_form::forget_rows()
{
    // The query goes first: shrinking the grid can move the scroll bar and call fetch_rows, which
    // then returns at once.
    unread_.reset();
    records_.clear();
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(0);
}

void outside_database_form::close_connection()
{
    // Releases the open query while its connection still exists. statement_ and values_ survive,
    // so reopen_query can repeat the last query after reconnecting.
    forget_rows();
    connection.close();
}

bool outside_database_form::run_query(const QString& statement, const QVariantList& values)
{
    // Stored before running, so a statement that fails is also the one reopen_query repeats.
    statement_ = statement;
    values_ = values;
    forget_rows();
    unread_ = connection.select(statement, values);
    if (!unread_) {
        show_message(connection.last_error());
        return false;
    }
    // The headings come from the query, not from a row, so an empty result still shows its
    // columns.
    const QSqlRecord columns = unread_->record();
    grid->setColumnCount(columns.count());
    for (int c = 0; c < columns.count(); ++c)
        grid->setHorizontalHeaderItem(c, new QTableWidgetItem(columns.fieldName(c)));
    fetch_rows(outside_database_form_unit::rows_per_fetch);
    if (!records_.empty())
        grid->setCurrentCell(0, 0);
    return true;
}

void outside_database_form::fetch_rows(int32_t wanted)
{
    if (!unread_)
        return;
    const int first = int(records_.size());
    // The size is tested before next(), which would otherwise step past a record that the
    // following batch then misses.
    while (int32_t(records_.size()) < wanted && unread_->next())
        records_.push_back(unread_->record());
    // Falling short means the query has ended. With 250 rows, batches stop at 100 and 200, and the
    // third finds 250 < 300 and closes it; with exactly 200, the third batch adds nothing and
    // closes it.
    if (int32_t(records_.size()) < wanted)
        unread_.reset();
    grid->setRowCount(int(records_.size()));
    for (int r = first; r < int(records_.size()); ++r) {
        const QSqlRecord& record = records_[size_t(r)];
        for (int c = 0; c < record.count(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(display_text(record.fieldName(c), record.value(c))));
    }
}

int32_t outside_database_form::record_count()
{
    // The limit is out of practical reach, so this reads to the end and holds the whole result in
    // memory.
    fetch_rows(std::numeric_limits<int32_t>::max());
    return fetched_record_count();
}

bool outside_database_form::reopen_query(const QString& default_statement)
{
    if (statement_.isEmpty())
        return run_query(default_statement);
    const query_state query = current_query();
    return run_query(query.statement, query.values);
}

QString outside_database_form::display_text(const QString&, const QVariant& value) const
{
    return value.toString();
}

QSqlRecord outside_database_form::current_record() const
{
    const int32_t number = current_record_number();
    return number >= 0 ? records_[size_t(number)] : QSqlRecord();
}

int32_t outside_database_form::current_record_number() const
{
    if (records_.empty())
        return -1;
    // The result is -1 or a valid index into records_, which current_record relies on.
    const int row = grid->currentRow();
    return row >= 0 && row < int(records_.size()) ? row : 0;
}

void outside_database_form::go_to_record(int32_t number)
{
    // Record 250 needs 251 rows; the upper bound keeps number + 1 from overflowing. A number past
    // the end leaves the current cell alone.
    if (number >= 0 && number < std::numeric_limits<int32_t>::max())
        fetch_rows(number + 1);
    if (number >= 0 && number < int32_t(records_.size()))
        grid->setCurrentCell(number, 0);
}

QPushButton* add_button(QWidget* parent, QLayout* layout, const QString& caption, std::function<void()> action)
{
    auto* button = new QPushButton(caption, parent);
    QObject::connect(button, &QPushButton::clicked, parent, std::move(action));
    layout->addWidget(button);
    return button;
}
