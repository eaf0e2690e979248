// The File menus of the object windows on the demonstration, as a user meets them: every window
// opens its own file; a file of another kind, a configuration, a text, an empty file and its own
// file cut short are each refused with one message that names what is wrong, and change nothing:
// the object, its name, the file its window names (a later Save writes there), the refused file.

#include "engine/tests/engine_window_fixture.h"

#include "foundation/message_board.h"
#include "foundation/user_dialogs.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "materials/df_list.h"
#include "objects/object_form.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "views/views_list.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

QString quoted(const QString& text)
{
    return u'"' + text + u'"';
}

class object_window_files_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        // The fit parameters would keep the film and the material's terms: these tests are about files.
        ASSERT_TRUE(window->fit_parameters->delete_all_fit_parameters());
        write_file_bytes(text_file, "Run 1 of the ITO series\r\nmeasured on Tuesday\r\n");
        write_file_bytes(table_file, "400,0.2500,0.7100\r\n410,0.2480,0.7130\r\n");
        write_file_bytes(empty_file, QByteArray());
    }

    // Opens the file through the window's File > Open; the messages it gave.
    QStringList open_through_menu(object_form& form, const QString& file)
    {
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(file);
        form.Open1->trigger();
        QApplication::processEvents();
        return scripted_dialogs().messages();
    }

    // Opens each refused file through the window's File > Open: one message beginning with the
    // expected words, the object, its name and the window's file as they were; a Save then writes to
    // the window's own file and leaves the refused one as it was.
    void expect_refused_opens(generic_keldo_object& object, const QString& own_file,
                              const std::vector<std::pair<QString, QString>>& refused)
    {
        auto& form = dynamic_cast<object_form&>(*object.object_window());
        const QByteArray written = configuration_stream(object);
        const QString name = object.name();
        const QByteArray own_bytes = file_bytes(own_file);
        // An object window tells where it saved; a view of a newer-model object does not.
        const QStringList save_said = dynamic_cast<Tgeneric_keldo_object*>(&object)
                                          ? QStringList{QFileInfo(own_file).absoluteFilePath()}
                                          : QStringList{};
        for (const auto& [file, expected] : refused) {
            SCOPED_TRACE(QFileInfo(file).fileName().toStdString());
            ASSERT_FALSE(expected.isEmpty());
            const QByteArray file_before = file_bytes(file);
            const QStringList messages = open_through_menu(form, file);
            ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
            EXPECT_TRUE(messages[0].startsWith(expected)) << messages[0].toStdString();
            EXPECT_EQ(configuration_stream(object), written);
            EXPECT_EQ(object.name(), name);
            EXPECT_EQ(form.OpenDialog1.file_name, own_file);

            scripted_dialogs().clear();
            form.Save1->trigger();
            EXPECT_EQ(scripted_dialogs().messages(), save_said);
            EXPECT_EQ(file_bytes(own_file), own_bytes);
            EXPECT_EQ(file_bytes(file), file_before);
        }
    }

    // The window's file, chosen by Save as, and that file cut after 60 bytes.
    std::pair<QString, QString> saved_as_own_and_cut(generic_keldo_object& object, const QString& name)
    {
        const QString own_file = path(name + QStringLiteral(".q98"));
        const QString cut_file = path(name + QStringLiteral(" cut.q98"));
        show_object(object);
        QApplication::processEvents();
        auto& form = dynamic_cast<object_form&>(*object.object_window());
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(own_file);
        form.SaveAs1->trigger();
        EXPECT_EQ(form.OpenDialog1.file_name, own_file);
        write_file_bytes(cut_file, file_bytes(own_file).left(60));
        return {own_file, cut_file};
    }

    // Opened over a renamed object, its own file gives the object back as written, and the window
    // keeps naming the file.
    void expect_own_file_opened(generic_keldo_object& object, generic_keldo_object& renamed, const QString& own_file)
    {
        auto& form = dynamic_cast<object_form&>(*object.object_window());
        const QByteArray written = configuration_stream(object);
        const QString name = renamed.name();
        rename_object(renamed, QStringLiteral("renamed"));
        EXPECT_EQ(open_through_menu(form, own_file), QStringList{});
        EXPECT_EQ(configuration_stream(object), written);
        EXPECT_EQ(renamed.name(), name);
        EXPECT_EQ(form.OpenDialog1.file_name, own_file);
    }

    const QString text_file = path(QStringLiteral("notes.txt"));
    const QString table_file = path(QStringLiteral("table.csv"));
    const QString empty_file = path(QStringLiteral("empty.q98"));
};

TEST_F(object_window_files_test, every_object_window_opens_its_own_file_and_refuses_others_with_one_message)
{
    generic_keldo_object& material = *window->the_df_list->find_exact(demo_ito_name);
    generic_keldo_object& stack = *window->stacks->stack(0);
    generic_keldo_object& spectrum = *window->the_spectra->spectrum(0);
    generic_keldo_object& materials = *window->the_df_list;
    generic_keldo_object& spectra = *window->the_spectra;
    generic_keldo_object& stacks = *window->stacks;
    const QString configuration = shipped_demo_path();
    const QString error = QStringLiteral("Error: The file ");

    struct window_case {
        const char* name;
        generic_keldo_object& object;
        // A file of another kind and the kind it holds.
        generic_keldo_object& other;
        // What refuses the window's own file, whole or cut, on the demonstration: a list's items are
        // held by the model (the stack's materials, the views' spectra, the spectra's stacks), whose
        // holders are asked before a list reads. Empty for a window that takes its own file.
        QString own_file_refusal;
    };
    const window_case cases[] = {
        {"material", material, spectrum, {}},
        {"layer stack", stack, material, {}},
        {"spectrum", spectrum, stack, {}},
        {"materials list", materials, spectra,
         QStringLiteral("Error! You tried to delete a dielectric function which is still used by a layer.")},
        {"spectra list", spectra, materials, QStringLiteral("Object used in view - delete operation not allowed!")},
        {"layer stack list", stacks, material,
         QStringLiteral("Object cannot be deleted. It is used by the spectrum R.")},
    };
    for (const window_case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString kind = c.object.type_spec.text();
        const QString other_file = path(QString::fromLatin1(c.name) + QStringLiteral(" other.q98"));
        ASSERT_TRUE(c.other.savetofile(other_file));
        const auto [own_file, cut_file] = saved_as_own_and_cut(c.object, QString::fromLatin1(c.name));
        if (c.own_file_refusal.isEmpty())
            expect_own_file_opened(c.object, c.object, own_file);

        std::vector<std::pair<QString, QString>> refused = {
            {other_file, error + other_file + QStringLiteral(" is a ") + quoted(c.other.type_spec.text()) +
                             QStringLiteral(", not a ") + quoted(kind) + u'.'},
            {configuration, error + configuration + QStringLiteral(" is a \"KELDO configuration\", not a ") +
                                quoted(kind) + u'.'},
            {text_file, error + text_file + QStringLiteral(" is not a ") + quoted(kind) + QStringLiteral(" file.")},
            {table_file, error + table_file + QStringLiteral(" is not a ") + quoted(kind) + QStringLiteral(" file.")},
            {empty_file, error + empty_file + QStringLiteral(" is empty.")},
            {cut_file, c.own_file_refusal.isEmpty() ? error + cut_file + QStringLiteral(" is cut short at byte 60.")
                                                    : c.own_file_refusal},
        };
        if (!c.own_file_refusal.isEmpty())
            refused.emplace_back(own_file, c.own_file_refusal);
        expect_refused_opens(c.object, own_file, refused);
    }
}

// A list window whose items nothing holds opens its own list file: the list read replaces the list
// (the materials list's vacuum rule asks the list read, which keeps a vacuum), and Save then writes
// the file byte for byte. The holders go first: the views hold the spectra, the spectra the stacks,
// the stacks the materials.
TEST_F(object_window_files_test, every_list_window_opens_its_own_list_file_where_nothing_holds_its_items)
{
    Tgeneric_list& views = *window->views;
    Tgeneric_list& spectra = *window->the_spectra;
    Tgeneric_list& stacks = *window->stacks;
    Tgeneric_list& materials = *window->the_df_list;
    struct list_case {
        const char* name;
        Tgeneric_list& list;
        Tgeneric_list& holders;
    };
    const list_case cases[] = {
        {"spectra list", spectra, views},
        {"layer stack list", stacks, spectra},
        {"materials list", materials, stacks},
    };
    // Read afresh each time: an open frees the items it replaces.
    const auto names = [](const Tgeneric_list& list) {
        QStringList listed;
        for (int32_t i = 0; i < list.count(); ++i)
            listed << list.item(i)->name();
        return listed;
    };
    for (const list_case& c : cases) {
        SCOPED_TRACE(c.name);
        scripted_dialogs().clear();
        ASSERT_TRUE(c.holders.delete_all()) << scripted_dialogs().messages().join(u'|').toStdString();
        const QString own_file = saved_as_own_and_cut(c.list, QString::fromLatin1(c.name)).first;
        const QByteArray own_bytes = file_bytes(own_file);
        const QStringList written = names(c.list);
        ASSERT_FALSE(written.isEmpty());
        rename_object(*c.list.item(c.list.count() - 1), QStringLiteral("renamed"));

        EXPECT_EQ(open_through_menu(c.list, own_file), QStringList{});
        EXPECT_EQ(names(c.list), written);
        EXPECT_EQ(c.list.OpenDialog1.file_name, own_file);
        scripted_dialogs().clear();
        c.list.Save1->trigger();
        EXPECT_EQ(scripted_dialogs().messages(), QStringList{QFileInfo(own_file).absoluteFilePath()});
        EXPECT_EQ(file_bytes(own_file), own_bytes);
        c.list.hide();
    }
}

// The main window's File > Open of a file that holds no configuration changes nothing: the
// material window and the object tree stay open and the automation goes on.
TEST_F(object_window_files_test, a_refused_configuration_keeps_the_windows_and_the_automation)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    generic_keldo_object& material = *window->the_df_list->find_exact(demo_ito_name);
    window->show_object_tree();
    ASSERT_FALSE(window->object_treeview->isHidden());
    show_object(material);
    QApplication::processEvents();
    ASSERT_TRUE(material.object_window() && material.object_window()->isVisible());
    window->automation_time_interval = 3600000;
    window->start_automation_timer();
    ASSERT_TRUE(window->automation_timer_is_on());
    const QByteArray before = configuration_stream(*window);
    for (const QString& file : {text_file, table_file, empty_file}) {
        SCOPED_TRACE(file.toStdString());
        scripted_dialogs().clear();
        EXPECT_FALSE(window->load_configuration_chosen_by_user(file));
        ASSERT_EQ(scripted_dialogs().messages().size(), 1);
        EXPECT_FALSE(scripted_dialogs().messages()[0].contains(QStringLiteral("cut short")));
        EXPECT_TRUE(material.object_window() && material.object_window()->isVisible());
        EXPECT_FALSE(window->object_treeview->isHidden());
        EXPECT_TRUE(window->automation_timer_is_on());
        EXPECT_EQ(configuration_stream(*window), before);
    }
    end_timers(*window);
}

// Forwards every dialog to the scripted service and notes, with each message, whether the window
// painted at that moment.
class painting_noted_dialogs final : public user_dialogs {
public:
    explicit painting_noted_dialogs(const QWidget& window) : window_(window) {}
    dialog_answer message_box(const QString& text, const QString& caption, dialog_buttons buttons,
                              dialog_icon icon) override
    {
        painting << window_.updatesEnabled();
        return scripted_dialogs().message_box(text, caption, buttons, icon);
    }
    bool input_box(const QString& caption, const QString& prompt, QString& value) override
    {
        return scripted_dialogs().input_box(caption, prompt, value);
    }
    bool password_box(const QString& caption, const QString& prompt, QString& value) override
    {
        return scripted_dialogs().password_box(caption, prompt, value);
    }
    QString open_file_name(const QString& caption, const QString& start, const QString& filters,
                           int& filter_index) override
    {
        return scripted_dialogs().open_file_name(caption, start, filters, filter_index);
    }
    QStringList open_file_names(const QString& caption, const QString& start, const QString& filters,
                                int& filter_index) override
    {
        return scripted_dialogs().open_file_names(caption, start, filters, filter_index);
    }
    QString save_file_name(const QString& caption, const QString& start, const QString& filters,
                           int& filter_index) override
    {
        return scripted_dialogs().save_file_name(caption, start, filters, filter_index);
    }
    QString folder_name(const QString& caption, const QString& start) override
    {
        return scripted_dialogs().folder_name(caption, start);
    }

    QList<bool> painting;

private:
    const QWidget& window_;
};

// A configuration refused once its reading began (cut short, or of a younger generation) is told
// while the window still shows its last picture, never the model read in part; afterwards the
// window paints the configuration it kept.
TEST_F(object_window_files_test, a_configuration_refused_while_read_is_told_behind_the_last_picture)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const QByteArray demo = file_bytes(shipped_demo_path());
    const qsizetype cut = demo.size() / 2;
    const QString cut_file = path(QStringLiteral("cut.kq2"));
    write_file_bytes(cut_file, demo.left(cut));
    const QByteArray before = configuration_stream(*window);

    auto noted = std::make_unique<painting_noted_dialogs>(*window);
    painting_noted_dialogs& dialogs = *noted;
    std::unique_ptr<user_dialogs> scripted = install_user_dialogs(std::move(noted));
    scripted_dialogs().clear();
    const bool loaded = window->load_configuration_chosen_by_user(cut_file);
    const std::unique_ptr<user_dialogs> noted_back = install_user_dialogs(std::move(scripted));

    EXPECT_FALSE(loaded);
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_TRUE(scripted_dialogs().messages()[0].contains(QStringLiteral(" is cut short at byte ")));
    EXPECT_EQ(dialogs.painting, QList<bool>{false});
    EXPECT_TRUE(window->updatesEnabled());
    EXPECT_EQ(configuration_stream(*window), before);
}

// Load from file of the fit parameter sets: its own file is taken; a text, an empty file, an object
// file of another kind, a configuration and its own file cut short are refused with one message
// each, and the configuration stays as it was.
TEST_F(object_window_files_test, a_fit_parameter_set_file_is_told_from_other_files)
{
    const QString own_file = path(QStringLiteral("set.fps"));
    ASSERT_TRUE(window->store_fit_parameter_set(own_file));
    const QString text_as_set = path(QStringLiteral("notes.fps"));
    write_file_bytes(text_as_set, file_bytes(text_file));
    const QString empty_set = path(QStringLiteral("empty.fps"));
    write_file_bytes(empty_set, QByteArray());
    generic_keldo_object& material = *window->the_df_list->find_exact(demo_ito_name);
    const QString material_as_set = path(QStringLiteral("material.fps"));
    ASSERT_TRUE(material.savetofile(material_as_set));
    const QString configuration_as_set = path(QStringLiteral("demo.fps"));
    write_file_bytes(configuration_as_set, file_bytes(shipped_demo_path()));
    const QString cut_set = path(QStringLiteral("cut.fps"));
    write_file_bytes(cut_set, file_bytes(own_file).left(60));
    const auto load = [this](const QString& file) {
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(file);
        window->Load1Click();
        return scripted_dialogs().messages();
    };
    EXPECT_EQ(load(own_file), QStringList{});

    const QString error = QStringLiteral("Error: The file ");
    const QString not_a_set = QStringLiteral(" is not a \"Fit parameter set\" file.");
    const std::pair<QString, QString> refused[] = {
        {text_file, error + text_file + not_a_set},
        {text_as_set, error + text_as_set + not_a_set},
        {empty_set, error + empty_set + QStringLiteral(" is empty.")},
        {shipped_demo_path(), error + shipped_demo_path() + not_a_set},
        {material_as_set, error + material_as_set + QStringLiteral(" is a ") + quoted(material.type_spec.text()) +
                              QStringLiteral(", not a \"Fit parameter set\".")},
        {configuration_as_set,
         error + configuration_as_set + QStringLiteral(" is a \"KELDO configuration\", not a \"Fit parameter set\".")},
        {cut_set, error + cut_set + QStringLiteral(" is cut short at byte 60.")},
    };
    const QByteArray before = configuration_stream(*window);
    for (const auto& [file, expected] : refused) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray file_before = file_bytes(file);
        EXPECT_EQ(load(file), QStringList{expected});
        EXPECT_EQ(configuration_stream(*window), before);
        EXPECT_EQ(file_bytes(file), file_before);
    }
}

// An import of a Window text file that read no spectrum leaves the sample's name as it was.
TEST_F(object_window_files_test, a_window_text_import_that_reads_nothing_keeps_the_sample_name)
{
    window->sample_description_text = QStringLiteral("Glass A17");
    // Without a spectrum of the file's names nothing is tried; with one, the file has no values for it.
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named);
        if (named)
            rename_object(*window->the_spectra->spectrum(0), QStringLiteral("transmission"));
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(text_file);
        window->import_all_spectra_from_window_text_file();
        EXPECT_EQ(scripted_dialogs().messages().size(), 1) << scripted_dialogs().messages().join(u'|').toStdString();
        EXPECT_EQ(window->sample_description_text, QStringLiteral("Glass A17"));
    }
}

}  // namespace
