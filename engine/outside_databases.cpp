// The engine main window's ways to the DevuRiraded and Corona databases: the table of DevuRiraded
// spectrum names, the windows made on first use, and the searches by LoadId, whose text is bound
// as a value of the statement.

#include "engine/keldo_98_main.h"

#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/user_dialogs.h"
#include "spectra/optoplex_corona_access_form.h"
#include "spectra/optoplex_sql_access_form.h"
#include "spectra/spectra_list.h"

#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Takes the DevuRiraded window's connection string back into the default when the window is hidden
// after a modal use.
class connection_string_taker : public QObject {
public:
    explicit connection_string_taker(Toptoplex_sql_access_form& window) : QObject(&window), window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Hide) {
            devuriraded_default_connection_string = window_.connection_string_editor->text();
            window_.setWindowModality(Qt::NonModal);
        }
        return false;
    }

private:
    Toptoplex_sql_access_form& window_;
};

void show_database_window_modally(QWidget& window)
{
    window.setWindowModality(Qt::ApplicationModal);
    window.show();
}

}  // namespace

QString TKELDO_98_main::devuriraded_translation_file()
{
    return file_in_application_directory(QStringLiteral("thin process translation table.bin"));
}

sprachen& TKELDO_98_main::devuriraded_nickname_table()
{
    if (!devuriraded_nicknames) {
        devuriraded_nicknames = std::make_unique<sprachen>();
        devuriraded_nicknames->clear();
        devuriraded_nicknames->meine_liste[0] = QStringList{QStringLiteral("Optoplex name"), QStringLiteral("ZUNA name")};
        if (QFileInfo::exists(local_path(devuriraded_translation_file())))
            devuriraded_nicknames->load_from_file(devuriraded_translation_file());
    }
    return *devuriraded_nicknames;
}

void TKELDO_98_main::set_thin_process_spectrum_nickname(const QString& devuriraded_name, const QString& engine_name)
{
    sprachen& table = devuriraded_nickname_table();
    const int32_t row = table.get_index(engine_name, 1);
    if (row >= 0) {
        table.meine_liste[static_cast<size_t>(row)][0] = devuriraded_name;
    } else {
        // A name the table holds already keeps its row, which takes the engine name.
        table.new_word(devuriraded_name);
        const int32_t named = table.get_index(devuriraded_name, 0);
        vokabel& entry = table.meine_liste[static_cast<size_t>(named)];
        while (entry.size() < 2)
            entry.append(QString());
        entry[1] = engine_name;
    }
    table.save_to_file(devuriraded_translation_file());
}

Toptoplex_sql_access_form& TKELDO_98_main::devuriraded_window()
{
    if (!optoplex_sql_access_form) {
        optoplex_sql_access_form = new Toptoplex_sql_access_form(this);
        optoplex_sql_access_form->connection_string_editor->setText(devuriraded_default_connection_string);
        optoplex_sql_access_form->installEventFilter(new connection_string_taker(*optoplex_sql_access_form));
    }
    return *optoplex_sql_access_form;
}

void TKELDO_98_main::thin_process_connect()
{
    devuriraded_window().connect_to_optoplex();
}

void TKELDO_98_main::thin_process_database_select_sample()
{
    thin_process_connect();
    Toptoplex_sql_access_form& window = devuriraded_window();
    const QString statement = QStringLiteral("select * from spectra") + sql_line_break +
                              QStringLiteral("where LoadId like ?") + sql_line_break + QStringLiteral("order by timestamp");
    const QString pattern = u'%' + sample_description() + u'%';
    window.sql_command_editor->setPlainText(statement);
    show_message(statement + QStringLiteral("  [LoadId like '") + pattern + QStringLiteral("']"));
    window.run_statement(statement, {pattern});
    window.show();
}

void TKELDO_98_main::thin_process_database_get_spectra_from_position(const QString&, const QString&)
{
    thin_process_connect();
}

void TKELDO_98_main::import_all_spectra_from_zeiss_database()
{
    Toptoplex_sql_access_form& window = devuriraded_window();
    devuriraded_nickname_table();
    show_database_window_modally(window);
    update_data();
    update_plot();
}

void TKELDO_98_main::select_spectra_from_zeiss_database(const QString& search_text)
{
    Toptoplex_sql_access_form& window = devuriraded_window();
    devuriraded_nickname_table();
    QString answer = search_text;
    if (dialogs().input_box(QStringLiteral("SQL database search"), QStringLiteral("Enter search string for LoadId: "),
                            answer)) {
        set_sample_description(answer);
        const QString statement = QStringLiteral("Select * from spectra where LoadId like ?");
        window.sql_command_editor->setPlainText(statement);
        window.run_statement(statement, {u'%' + answer + u'%'});
    }
    show_database_window_modally(window);
    update_data();
    update_plot();
}

void TKELDO_98_main::connect_to_corona_database()
{
    if (!optoplex_corona_access_form)
        optoplex_corona_access_form = new Toptoplex_corona_access_form(this);
    optoplex_corona_access_form->connect_to_corona();
}

void TKELDO_98_main::import_all_spectra_from_Zeiss_corona_database()
{
    connect_to_corona_database();
    show_database_window_modally(*optoplex_corona_access_form);
}

void TKELDO_98_main::export_measured_spectra_to_Zeiss_corona_database()
{
    connect_to_corona_database();
    the_spectra->export_measured_spectra_to_optoplex_corona_database(get_sample_index(), get_position_index(), sample_x,
                                                                      sample_y, QStringLiteral("---"));
}

void TKELDO_98_main::export_simulated_spectra_to_Zeiss_corona_database()
{
    connect_to_corona_database();
    the_spectra->export_simulated_spectra_to_optoplex_corona_database(get_sample_index(), get_position_index(),
                                                                       sample_x, sample_y, QStringLiteral("---"));
}
