/*
 * Keeps materials in a database folder as pairs of files, a ".b" file with the saved object and a
 * ".oc" file with a text header, and loads them back into the material list. The two functions
 * named with_constituents hold the order of work for mixtures and take callbacks for storing or
 * loading one material; material_folder_database supplies the callbacks for the folder. An import
 * reads the type from the header, appends an object of that type, loads it and, for a mixture,
 * then binds its constituents. reread_folder derives folder_ from the global database_path, and
 * while folder_ is empty exports are refused and file lookups find nothing.
 */
#include "materials/material_folder_database.h"

#include "foundation/basics_extension.h"
#include "foundation/default_values.h"
#include "foundation/folders.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/spectral_unit.h"
#include "foundation/sprachen.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "materials/df_list.h"
#include "materials/engine_main_window_service.h"
#include "materials/generic_mix_df.h"
#include "materials/material_database_browser.h"
#include "materials/material_sql_tables.h"
#include "materials/mixture_parameters.h"

#include <QDir>
#include <QFile>

namespace {

// The callback answers true whenever it is run, so the result tells whether with_material took the
// object for a material.
bool is_material(generic_keldo_object* object)
{
    return with_material(object, [](auto&) { return true; });
}

// The constituents of a two-material mixture of either model; null for any other material.
mixture_components* constituents_of(generic_keldo_object* material)
{
    auto* binding = dynamic_cast<mixture_binding*>(material);
    return binding ? binding->components() : nullptr;
}

void refuse_export_without_database_folder()
{
    show_message(QStringLiteral("There is no material database folder to export into: choose one with File > "
                                "Select database."));
}

// Languages other than 1 and 2 get a null text, which is why the questions below are asked only in
// those two. show_by_language differs: it falls back to English.
QString by_language(const char* english, const char* german)
{
    return language == 2 ? QString::fromUtf8(german) : language == 1 ? QString::fromUtf8(english) : QString();
}

void show_by_language(const QString& english, const QString& german)
{
    show_message(language == 2 ? german : english);
}

// Reading a header line; missing lines read as empty.
QString line_of(const QStringList& lines, int number)
{
    return number >= 1 && number <= lines.size() ? lines[number - 1] : QString();
}

}  // namespace

// The folder must end with its separator, as the name is appended directly. The result is the path
// as spelled on disk, or an empty text when there is no such file.
QString database_file(const QString& folder, const QString& name, const QString& extension)
{
    if (folder.isEmpty())
        return QString();
    const QString wanted = name + extension;
    const QString exact = folder + wanted;
    // The exact spelling is tried first, so it wins where the file system holds names that differ
    // only in case; the scan below then accepts any case.
    if (QFile::exists(local_path(exact)))
        return exact;
    const QDir directory(local_path(folder));
    for (const QString& entry : directory.entryList(QDir::Files))
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return folder + entry;
    return QString();
}

// Formats a number at fixed width: the sign is split off and a blank stands in for plus. 400 gives
// "4.00000000000000E+02", the exponent "02" is padded to "0002", and the result is "
// 4.00000000000000E+0002"; -0.5 becomes "-5.00000000000000E-0001".
QString header_number(float value)
{
    // "d.ddddddddddddddE+xx" with the exponent widened to four digits.
    QString text = QString::number(double(std::abs(value)), 'E', 14);
    // e + 2 skips the E and the exponent's sign, so only its digits are padded.
    const qsizetype e = text.indexOf(u'E');
    const QString exponent = text.mid(e + 2).rightJustified(4, u'0');
    text = text.left(e + 2) + exponent;
    return (value < 0 ? u'-' : u' ') + text;
}

QStringList header_lines(generic_keldo_object& material, const QString& author, const QString& comment)
{
    QStringList lines;
    with_material(&material, [&](auto& field) {
        lines << field.name() << field.type_spec.text() << header_number(field.min) << header_number(field.max)
              << unitstring_from_unit(field.spectral_unit);
        return true;
    });
    lines << author << make_date_string() << comment;
    if (const mixture_components* parts = constituents_of(&material))
        lines << parts->matrix_name() << parts->particle_name();
    return lines;
}

// The name becomes part of a path, so a slash, which would lead into another folder, and the
// folder names "." and ".." are refused on top of what legal_filename rejects. A refusal is shown
// here, and callers just stop.
bool legal_database_name(const QString& name)
{
    static const QStringList reserved{QString(), QStringLiteral("."), QStringLiteral("..")};
    const bool legal = legal_filename(name) && !name.contains(u'/') && !name.contains(QChar(0))
                       && !reserved.contains(name);
    if (!legal)
        show_by_language(name + QStringLiteral(" is no legal filename!"),
                         name + QStringLiteral(" ist kein erlaubter Dateiname!"));
    return legal;
}

void ask_author_and_comment(const QString& caption, bool silent, QString& author, QString& comment, bool ask_comment)
{
    // Empty, not null: the tables take no null author.
    author = QStringLiteral("");
    comment = QStringLiteral("");
    // A known user name is taken without asking. Otherwise the author stays empty when silent or
    // in a language without a text.
    if (the_boss && !the_boss->username().isEmpty())
        author = the_boss->username();
    else if (!silent && (language == 1 || language == 2))
        dialogs().input_box(caption, by_language("Entry created by:", "Datenbankeintrag erzeugt von: "), author);
    if (ask_comment && !silent && (language == 1 || language == 2))
        dialogs().input_box(caption, by_language("Comment:", "Datenbank-Kommentar: "), comment);
}

// Exports the selected material, and for a mixture first those constituents the database lacks; a
// constituent already there is not written again.
void database_export_with_constituents(Tdf_list& list, bool silent,
                                       const std::function<bool(const QString&)>& in_database,
                                       const std::function<void(int32_t, const QString&)>& single)
{
    const float offered = program_object_version;
    // The scope lives until the function returns, so the constituents and the mixture are exported
    // under the same object generation.
    const program_generation_scope generation(
        silent ? offered : ask_object_generation(QStringLiteral("Enter object generation for the database item: ")));
    // Grid row 1 is the item at position 0.
    const int32_t position = list.grid_row - 1;
    generic_keldo_object* material = list.item(position);
    if (!is_material(material))
        return;
    if (dynamic_cast<Tgeneric_mix_df*>(material)) {
        const mixture_components* parts = constituents_of(material);
        // A missing set of components and a constituent that is not in the list both give -1, so
        // the one test below covers them and parts is known to be set after it.
        const int32_t matrix = parts ? list.index_of(parts->matrix_df) : -1;
        const int32_t particle = parts ? list.index_of(parts->particle_df) : -1;
        if (matrix < 0 || particle < 0) {
            if (!silent)
                show_message(QStringLiteral("Please check assignments for matrix and particle DF!"));
            return;
        }
        if (!in_database(parts->matrix_name()))
            single(matrix, QStringLiteral("DF of host material"));
        if (!in_database(parts->particle_name()))
            single(particle, QStringLiteral("DF of particle material"));
        single(position, QStringLiteral("Effective DF of"));
        return;
    }
    single(position, QStringLiteral("DF of"));
}

// Answers true only if the material and, for a mixture, both constituents are available. A mixture
// whose constituent is missing stays in the list although the answer is false.
bool database_import_with_constituents(Tdf_list& list, const QString& name, const QString& stored_type,
                                       const single_import& single)
{
    // A material of that name already in the list counts as imported and is not replaced.
    if (list.object_index(name) >= 0)
        return true;
    generic_keldo_object* mixture = nullptr;
    QString matrix;
    QString particle;
    if (!is_mixed_df(stored_type))
        return single(false, mixture, matrix, particle);
    bool result = single(true, mixture, matrix, particle);
    // The pointer is still null when single failed, so a failed load of a mixture also ends in
    // this message, with false as the answer.
    auto* binding = dynamic_cast<mixture_binding*>(mixture);
    if (!binding) {
        show_message(QStringLiteral("Pointer to mixed DF not obtained [Tdf_list.database_import]!"));
        return result;
    }
    bool found = false;
    // A miss only lowers the result, and the second constituent is still looked up. With the
    // matrix at position 0 and no particle found, the indexes are 0 and -1 and the result is
    // false.
    const auto position_of = [&](const QString& constituent) {
        const int32_t index = list.index_of(list.pointer_to_df(constituent, found, false));
        if (index < 0)
            result = false;
        return index;
    };
    const int32_t matrix_index = position_of(matrix);
    const int32_t particle_index = position_of(particle);
    // The indexes are set first so that they are in place when update_after_loading runs.
    binding->set_temporary_indexes(matrix_index, particle_index);
    mixture->update_after_loading();
    return result;
}

// The folder is not determined here: reread_folder has to run before files can be found or
// exported.
material_folder_database::material_folder_database(Tdf_list& list) : list_(list) {}

material_folder_database::~material_folder_database() = default;

TDF_Database& material_folder_database::browser()
{
    // Created on first use and then reused. The global DF_Database is pointed at it on each call,
    // while browser_ keeps the ownership.
    if (!browser_)
        browser_ = std::make_unique<TDF_Database>(list_);
    DF_Database = browser_.get();
    return *browser_;
}

void material_folder_database::reread_folder()
{
    // The closing separator is needed because file names are appended to folder_ as they are. An
    // empty database_path leaves the previous folder in place.
    if (!database_path.isEmpty())
        folder_ = check_path_for_backslash(database_path) + QStringLiteral("materials") + separator_of(database_path);
    // A browser made earlier shows the folder as it is now.
    if (browser_)
        browser_->update_database_path();
}

void material_folder_database::show_browser()
{
    TDF_Database& shown = browser();
    shown.update_database_path();
    shown.show();
    shown.raise();
}

bool material_folder_database::database_import_file(const QString& material_name)
{
    // The header, read once, gives the stored type and then the material.
    QStringList header;
    const QString header_file = database_file(folder_, material_name, QStringLiteral(".oc"));
    const bool header_read = !header_file.isEmpty() && load_string_list(header_file, header);
    return database_import_with_constituents(
        list_, material_name, line_of(header, 2),
        [&](bool mixed, generic_keldo_object*& mixture, QString& matrix, QString& particle) {
            // A material without a header file is a quiet miss, while a header that exists but
            // cannot be read is reported.
            if (header_file.isEmpty())
                return false;
            if (!header_read) {
                show_message(QStringLiteral("I/O Error during reading ") + material_name);
                return false;
            }
            return database_import_single(material_name, header, mixed, mixture, matrix, particle);
        });
}

bool material_folder_database::database_import_sql(const QString& material_name)
{
    // The leading :: selects the free function; without it the name would find this member, which
    // takes no list.
    return ::database_import_sql(list_, material_name);
}

void material_folder_database::database_export_action(bool silent)
{
    // Checked before anything else, so the user is not asked for an object generation in vain.
    if (folder_.isEmpty()) {
        refuse_export_without_database_folder();
        return;
    }
    QStringList written;
    database_export_with_constituents(
        list_, silent, [this](const QString& name) { return list_.df_in_database(name); },
        [this, silent, &written](int32_t position, const QString& caption) {
            // Only names whose export succeeded are collected, so a declined overwrite does not
            // appear in the closing message.
            if (database_export_single(position, caption, silent))
                written << list_.item(position)->name();
        });
    if (written.isEmpty())
        return;
    // The browser is refreshed once after the whole export, not per constituent, and only if it
    // was ever created.
    if (browser_)
        browser_->update_all();
    if (!silent)
        show_message(written.join(QStringLiteral(", ")) + QStringLiteral(" exported into the material database ")
                     + local_path(folder_));
}

bool material_folder_database::database_export_single(int32_t position, const QString& caption_box, bool silent,
                                                      const QString& given_comment)
{
    generic_keldo_object* material = list_.item(position);
    if (!is_material(material))
        return false;
    if (folder_.isEmpty()) {
        refuse_export_without_database_folder();
        return false;
    }
    const QString name = material->name();
    if (!legal_database_name(name))
        return false;
    // The lookup ignores case, so exporting "silver" asks about an existing "Silver.oc". The
    // question does not depend on silent.
    if (!database_file(folder_, name, QStringLiteral(".oc")).isEmpty()
        && dialogs().message_box(QStringLiteral("Overwrite existing database item?"),
                                 QStringLiteral("Database item exists ... "), dialog_buttons::yes_no,
                                 dialog_icon::question)
               != dialog_answer::yes)
        return false;
    const QString failure = language == 2 ? QStringLiteral("Fehler beim Abspeichern von ") + name
                                          : QStringLiteral("I/O error during exporting ") + name;
    // The header follows only a complete object file, so that a header never names a material
    // the folder cannot load.
    if (!material->savetofile(folder_ + name + QStringLiteral(".b"))) {
        show_message(failure);
        return false;
    }
    QString author;
    QString comment;
    ask_author_and_comment(caption_box + u' ' + name, silent, author, comment, given_comment.isEmpty());
    // Must follow the call above, which begins by clearing the comment; a given comment also
    // suppresses the question for one.
    if (!given_comment.isEmpty())
        comment = given_comment;
    if (!save_string_list(header_lines(*material, author, comment), folder_ + name + QStringLiteral(".oc"))) {
        show_message(failure);
        return false;
    }
    return true;
}

bool material_folder_database::database_import_single(const QString& material_name, const QStringList& header,
                                                      bool mixed_df, generic_keldo_object*& mixed_df_ptr,
                                                      QString& name_matrix, QString& name_particle)
{
    // The names are handed out before the load is tried, whereas mixed_df_ptr is set only once the
    // load has succeeded.
    if (mixed_df) {
        name_matrix = line_of(header, 9);
        name_particle = line_of(header, 10);
    }
    const int32_t before = list_.count();
    // Comparing the counts tells whether the list made an object of the header's type; if not,
    // there is nothing to load or remove.
    list_.new_item(line_of(header, 2));
    if (list_.count() == before)
        return false;
    generic_keldo_object* created = list_.item(list_.count() - 1);
    const QString object_file = database_file(folder_, material_name, QStringLiteral(".b"));
    // The object was appended just above, so deleting the last item takes back exactly that one
    // and the list is as before.
    if (object_file.isEmpty() || !created->loadfromfile(object_file)) {
        list_.delete_last_item_no_question();
        return false;
    }
    // The object gets the name that was asked for, so later lookups by that name find it even if
    // the file was saved under another spelling.
    rename_object(*created, material_name);
    if (mixed_df)
        mixed_df_ptr = created;
    return true;
}

void register_material_database()
{
    // Installs the factory through which a list gets its folder database, so this has to run
    // before the first one is made. The database works on the list it is given, which must outlive
    // it.
    make_material_database = [](Tdf_list& list) { return std::make_unique<material_folder_database>(list); };
}
