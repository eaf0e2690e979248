// The readers and writers as operations of the spectrum: a derived spectrum's replacement is what
// the format dispatch and the retrying import run; and the file commands of the older model's
// window on its own dialogs, which loading the configuration points at the remembered files.
#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/tests/dialog_test_support.h"
#include "foundation/timing.h"
#include "objects/formats/spectrum_import_export.h"
#include "objects/formats/standard_format.h"
#include "objects/formats/xy_text_format.h"
#include "objects/tests/spectrum_file_test_support.h"
#include "test_support/manual_ticks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QAction>
#include <QBuffer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace spectrum_reader_override_test {

using namespace spectrum_file_test_support;

const QString gave_up = QStringLiteral("Importing data failed 5 times - I have given up!");

// A spectrum with its own standard reader and x-y writer: the reader counts its calls and can
// fail the next ones half way through; the writer writes without asking for the widths.
template <class Spectrum>
class own_files : public Spectrum {
public:
    using Spectrum::Spectrum;

    int standard_reads = 0;
    int failing_reads = 0;
    QStringList xy_exports;

    void import_standard(const QString& file_name) override
    {
        ++standard_reads;
        if (failing_reads > 0) {
            --failing_reads;
            this->set_range(1, 2, 2, spec_unit_type::wavenumber);
            this->y_data = {-1, -1};
            throw stream_read_error();
        }
        Spectrum::import_standard(file_name);
    }
    void export_xy(const QString& file_name) override
    {
        xy_exports << file_name;
        this->export_xy_2(file_name);
    }
    // The spreadsheet formats only note what they were asked to do.
    QStringList spreadsheet_calls;
    void export_csv(const QString& file_name) override { spreadsheet_calls << "export_csv " + file_name; }
    void export_xlsx(const QString& file_name) override { spreadsheet_calls << "export_xlsx " + file_name; }
    void import_xlsx(const QString& file_name) override { spreadsheet_calls << "import_xlsx " + file_name; }
};

class own_form final : public own_files<Tgeneric_y_field> {
public:
    void dopaint() override {}
};

class own_plain final : public own_files<nv_generic_y_field> {
public:
    own_plain() : own_files(QStringLiteral("Spectrum")) {}
};

class spectrum_reader_override : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(scratch.isValid());
        nv_generic_y_field source(QStringLiteral("Source"));
        fill(source, 400, 500, {1, 2, 3});
        source.comment = QStringLiteral("from the file");
        export_standard_2(source, standard_file());
    }
    void TearDown() override
    {
        program_object_version = current_program_object_version;
        file_object_version = current_program_object_version;
    }
    QString file(const QString& name) const { return scratch.path() + u'/' + name; }
    QString standard_file() const { return file(QStringLiteral("in.std")); }

    manual_ticks ticks;
    QTemporaryDir scratch{QDir::homePath() + QStringLiteral("/spectrum-reader-XXXXXX")};
};

template <class Spectrum>
void expect_file_values(const Spectrum& spectrum)
{
    EXPECT_EQ(spectrum.min, 400.0f);
    EXPECT_EQ(spectrum.max, 500.0f);
    EXPECT_EQ(spectrum.y_data, (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(spectrum.comment, QStringLiteral("from the file"));
}

// ---- The dispatch runs the spectrum's own operations ----

TEST_F(spectrum_reader_override, the_dispatch_runs_the_readers_and_writers_of_a_derived_spectrum)
{
    own_form form;
    import_data_from_file(form, standard_file(), 1, 0);
    EXPECT_EQ(form.standard_reads, 1);
    expect_file_values(form);

    own_plain plain;
    import_data_from_file(plain, standard_file(), 1, 0);
    EXPECT_EQ(plain.standard_reads, 1);
    expect_file_values(plain);

    // Export format 2 of the dialog, and format 2 of the dialog-free numbering, both reach the
    // replaced x-y writer, which asks nothing.
    const QString dialog_export = file(QStringLiteral("dialog.xy"));
    const QString direct_export = file(QStringLiteral("direct.xy"));
    export_data_to_file(form, dialog_export, 2);
    export_to_file_2(form, direct_export, 2);
    export_data_to_file(plain, file(QStringLiteral("plain.xy")), 2);
    EXPECT_EQ(form.xy_exports, (QStringList{dialog_export, direct_export}));
    EXPECT_EQ(plain.xy_exports, QStringList{file(QStringLiteral("plain.xy"))});
    const QByteArray expected = xy_file_contents(400, 500, form.y_data, 10, 5, 10, 5);
    EXPECT_EQ(file_bytes(dialog_export), expected);
    EXPECT_EQ(file_bytes(direct_export), expected);
    EXPECT_EQ(file_bytes(file(QStringLiteral("plain.xy"))), expected);
    EXPECT_TRUE(scripted_dialogs().log.empty());

    // Through a reference to the base the replaced operations are still the ones called.
    generic_y_field_impl<Tgeneric_field>& base = form;
    base.import_standard(standard_file());
    EXPECT_EQ(form.standard_reads, 2);
}

TEST_F(spectrum_reader_override, the_dispatch_runs_the_spreadsheet_formats_of_a_derived_spectrum)
{
    // Nothing is asked: a format dialog shown here would be refused.
    const scripted_modal_runner no_dialogs;
    // The dispatch reads only a file that opens.
    const QString workbook = file(QStringLiteral("in.xlsx"));
    QFile(workbook).open(QIODevice::WriteOnly);
    const auto dispatch_all = [&workbook](auto& spectrum) {
        import_data_from_file(spectrum, workbook, 27, 0);
        export_data_to_file(spectrum, QStringLiteral("out.csv"), 5);
        export_data_to_file(spectrum, QStringLiteral("out.xlsx"), 7);
    };
    const QStringList expected{"import_xlsx " + workbook, "export_csv out.csv", "export_xlsx out.xlsx"};
    own_form form;
    dispatch_all(form);
    export_to_file_2(form, QStringLiteral("direct.xlsx"), 27);
    EXPECT_EQ(form.spreadsheet_calls, expected + QStringList{"export_xlsx direct.xlsx"});
    own_plain plain;
    dispatch_all(plain);
    EXPECT_EQ(plain.spreadsheet_calls, expected);
    EXPECT_TRUE(no_dialogs.shown.isEmpty());
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

TEST_F(spectrum_reader_override, the_retrying_import_runs_the_derived_reader)
{
    // Fails twice, then reads the file at the third attempt.
    own_form form;
    form.failing_reads = 2;
    object_file_dialog import_dialog = spectrum_import_dialog(false);
    import_dialog.take(standard_file());
    import_dialog.filter_index = 1;
    const int64_t start = my_gettickcount();
    EXPECT_TRUE(import_action(form, import_dialog));
    EXPECT_EQ(form.standard_reads, 3);
    EXPECT_EQ(my_gettickcount() - start, 1000);
    expect_file_values(form);
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

// ---- The newer model remembers only a file it read ----

TEST_F(spectrum_reader_override, the_newer_model_does_not_remember_a_file_whose_import_raised)
{
    own_plain plain;
    fill(plain, 600, 700, {7, 8});
    plain.comment = QStringLiteral("before");
    plain.last_import_file = QStringLiteral("earlier.std");
    plain.last_import_filter_index = 2;
    plain.failing_reads = 5;
    object_file_dialog import_dialog = spectrum_import_dialog(true);
    import_dialog.take(standard_file());
    import_dialog.filter_index = 1;

    EXPECT_FALSE(import_action(plain, import_dialog));
    EXPECT_EQ(plain.standard_reads, 5);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{gave_up});
    EXPECT_EQ(plain.last_import_file, QStringLiteral("earlier.std"));
    EXPECT_EQ(plain.last_import_filter_index, 2);
    // What the failed attempts left is not kept.
    EXPECT_EQ(plain.min, 600.0f);
    EXPECT_EQ(plain.max, 700.0f);
    EXPECT_EQ(plain.y_data, (std::vector<float>{7, 8}));
    EXPECT_EQ(plain.comment, QStringLiteral("before"));

    // The same dialog once the reader recovers: now the file is remembered.
    scripted_dialogs().clear();
    EXPECT_TRUE(import_action(plain, import_dialog));
    EXPECT_EQ(plain.standard_reads, 6);
    EXPECT_EQ(plain.last_import_file, standard_file());
    EXPECT_EQ(plain.last_import_filter_index, 1);
    expect_file_values(plain);
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

// ---- The older model's window ----

QAction* menu_item(QMenuBar& bar, const QString& menu_title, const QString& item_text)
{
    for (QAction* entry : bar.actions())
        if (entry->menu() && entry->menu()->title() == menu_title)
            for (QAction* item : entry->menu()->actions())
                if (item->text() == item_text)
                    return item;
    return nullptr;
}

TEST_F(spectrum_reader_override, the_window_menus_import_and_export_through_its_dialogs)
{
    own_form form;
    form.change_name(QStringLiteral("Reflectance"));
    form.skip_range_dialog_after_import = true;
    QAction* from_file = menu_item(*form.MainMenu1, QStringLiteral("&Import"), QStringLiteral("from file"));
    QAction* to_file = menu_item(*form.MainMenu1, QStringLiteral("&Export"), QStringLiteral("to file"));
    ASSERT_NE(from_file, nullptr);
    ASSERT_NE(to_file, nullptr);
    EXPECT_EQ(from_file->statusTip(), QStringLiteral("Import data from a file"));
    EXPECT_EQ(to_file->statusTip(), QStringLiteral("Export data to a file"));
    // Both menus stand in front of the help menu.
    const QList<QAction*> bar = form.MainMenu1->actions();
    EXPECT_LT(bar.indexOf(form.Export1->menuAction()), bar.indexOf(form.Help1));
    EXPECT_LT(bar.indexOf(form.Import1->menuAction()), bar.indexOf(form.Export1->menuAction()));

    // A failing import through the menu: given up after five reads, and the window still
    // remembers the file and the filter it was asked for.
    form.failing_reads = 5;
    scripted_dialogs().queue_file(standard_file(), 1);
    paint_mode = 0;
    from_file->trigger();
    EXPECT_EQ(form.standard_reads, 5);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{gave_up});
    EXPECT_EQ(form.last_import_file, standard_file());
    EXPECT_EQ(form.last_importfilterindex, 1);
    EXPECT_EQ(paint_mode, 10);
    EXPECT_EQ(form.no_points, 10);

    scripted_dialogs().clear();
    scripted_dialogs().queue_file(standard_file(), 1);
    from_file->trigger();
    expect_file_values(form);

    const QString exported = file(QStringLiteral("out.xy"));
    scripted_dialogs().queue_file(exported, 2);
    to_file->trigger();
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[1].kind, QStringLiteral("save"));
    EXPECT_EQ(scripted_dialogs().log[1].caption, QStringLiteral("Reflectance: Save spectrum"));
    EXPECT_EQ(form.xy_exports, QStringList{exported});
    EXPECT_EQ(file_bytes(exported), xy_file_contents(400, 500, form.y_data, 10, 5, 10, 5));
    EXPECT_EQ(form.last_export_file, exported);
    EXPECT_EQ(form.last_exportfilterindex, 2);
}

QByteArray stream_of(generic_keldo_object& object)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    object.store_config(buffer);
    return buffer.data();
}

void load_from(generic_keldo_object& object, const QByteArray& bytes, float generation)
{
    file_object_version = generation;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    object.load_config(buffer);
}

TEST_F(spectrum_reader_override, loading_the_configuration_points_the_dialogs_at_the_remembered_files)
{
    Tgeneric_y_field stored;
    stored.last_import_file = standard_file();
    stored.last_importfilterindex = 1;
    stored.last_export_file = file(QStringLiteral("out/written.xy"));
    stored.last_exportfilterindex = 2;
    const QByteArray stream = stream_of(stored);

    Tgeneric_y_field loaded;
    EXPECT_EQ(loaded.import_dialog.filter_index, 26);
    EXPECT_EQ(loaded.import_dialog.file_name, QStringLiteral("*.std"));
    EXPECT_EQ(loaded.export_dialog.filter_index, 1);
    load_from(loaded, stream, program_object_version);
    EXPECT_EQ(loaded.import_dialog.file_name, standard_file());
    EXPECT_EQ(loaded.import_dialog.initial_dir, scratch.path());
    EXPECT_EQ(loaded.import_dialog.filter_index, 1);
    EXPECT_EQ(loaded.export_dialog.file_name, file(QStringLiteral("out/written.xy")));
    EXPECT_EQ(loaded.export_dialog.initial_dir, file(QStringLiteral("out")));
    EXPECT_EQ(loaded.export_dialog.filter_index, 2);

    // The dialog opens on the remembered file and filter: taken as chosen, it reads that file.
    loaded.skip_range_dialog_after_import = true;
    scripted_dialogs().queue_file(loaded.import_dialog.file_name);
    loaded.Import1Click();
    expect_file_values(loaded);

    // A stream older than the remembered files gives empty names and the first filters.
    program_object_version = 3.5f;
    const QByteArray old_stream = stream_of(stored);
    program_object_version = current_program_object_version;
    load_from(loaded, old_stream, 3.5f);
    EXPECT_TRUE(loaded.import_dialog.file_name.isEmpty());
    EXPECT_EQ(loaded.import_dialog.filter_index, 1);
    EXPECT_TRUE(loaded.export_dialog.file_name.isEmpty());
    EXPECT_EQ(loaded.export_dialog.filter_index, 1);
}

}  // namespace spectrum_reader_override_test
