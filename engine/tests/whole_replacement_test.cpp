// Loads and imports into objects and lists that hold something already replace them whole, through
// the windows of the demonstration: a file of the object's own kind is taken; a file of another
// kind, a text file and a damaged file are refused with one message and change nothing (not the
// object, not its name, not the file its window names); while the fit holds what would go, the
// load is refused and nothing is freed. "Delete all" refused for one item keeps every item.

#include "engine/tests/engine_window_fixture.h"

#include "engine/fit_routine.h"
#include "foundation/running_work.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "layers/stack_binary_file.h"
#include "layers/stack_file_commands.h"
#include "layers/stack_text_file.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QApplication>
#include <QTest>

#include <functional>

namespace {

// What the user sees of an object a refused load must leave alone.
struct object_state {
    QByteArray stream;
    QString name;
    QString window_file;

    friend bool operator==(const object_state&, const object_state&) = default;
};

QString window_file_of(generic_keldo_object& object)
{
    if (auto* older = dynamic_cast<Tgeneric_keldo_object*>(&object))
        return older->OpenDialog1.file_name;
    auto& newer = dynamic_cast<nv_generic_keldo_object&>(object);
    return newer.configuration_filename + u'|' + (newer.v_object ? newer.v_object->OpenDialog1.file_name : QString());
}

object_state state_of(generic_keldo_object& object)
{
    return {configuration_stream(object), object.name(), window_file_of(object)};
}

QStringList entries_of(const Tlayer_controller& stack)
{
    QStringList entries;
    for (int32_t i = 0; i < stack.count(); ++i) {
        generic_layer* entry = stack.entry(i);
        auto* layer = dynamic_cast<simple_layer*>(entry);
        entries << entry->type_spec.text() + (layer ? u' ' + layer->material_name() : QString());
    }
    return entries;
}

class whole_replacement_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        build_demo_configuration(*window);
        write_file_bytes(text_file, "Some notes\r\nwritten by hand\r\n");
    }
    void TearDown() override
    {
        stop_the_fit();
        engine_window_test::TearDown();
    }

    Tlayer_controller& stack() const { return *window->stacks->stack(0); }
    TSpectrum_simulation& spectrum() const { return *window->the_spectra->spectrum(0); }
    generic_keldo_object& ito() const { return *window->the_df_list->find_exact(demo_ito_name); }

    void start_the_fit()
    {
        fit_until_stopped(*window);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QTest::mouseClick(window->start_button, Qt::LeftButton);
        ASSERT_TRUE(window->my_fit && window->my_fit->isRunning());
    }
    void stop_the_fit()
    {
        if (!window || !window->my_fit)
            return;
        QTest::mouseClick(window->start_button, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->my_fit; }, 120000));
    }
    // The fit-parameter list shown and painted, so that a parameter pointing at a freed object
    // would be read.
    void paint_the_fit_parameters()
    {
        window->fit_parameters->show();
        window->fit_parameters->set_grid();
        window->fit_parameters->repaint();
        QApplication::processEvents();
        window->fit_parameters->hide();
    }

    const QString text_file = path(QStringLiteral("notes.txt"));
};

// ---- Object windows' File > Open ----

TEST_F(whole_replacement_test, file_open_of_an_object_window_takes_its_own_kind_and_refuses_others)
{
    // Every object's own file, written before anything changes.
    const QString material_file = path(QStringLiteral("ito.q98"));
    const QString spectrum_file = path(QStringLiteral("r.qzo"));
    const QString stack_file = path(QStringLiteral("stack.qzo"));
    const QString configuration_file = shipped_demo_path();
    // The fit parameters would keep the film (and re-bind to the material's terms through their
    // handles): this test is about the files.
    ASSERT_TRUE(window->fit_parameters->delete_all_fit_parameters());
    ASSERT_TRUE(ito().savetofile(material_file));
    ASSERT_TRUE(spectrum().savetofile(spectrum_file));
    ASSERT_TRUE(stack().savetofile(stack_file));
    const QString cut_file = path(QStringLiteral("cut.qzo"));
    write_file_bytes(cut_file, file_bytes(spectrum_file).left(60));

    struct open_case {
        const char* object;
        std::function<generic_keldo_object&()> target;
        QString own_file;
        QStringList foreign_files;
    };
    const open_case cases[] = {
        {"material", [this]() -> generic_keldo_object& { return ito(); }, material_file,
         {spectrum_file, configuration_file, text_file}},
        {"spectrum", [this]() -> generic_keldo_object& { return spectrum(); }, spectrum_file,
         {material_file, configuration_file, text_file, cut_file}},
        {"layer stack", [this]() -> generic_keldo_object& { return stack(); }, stack_file,
         {spectrum_file, material_file, text_file}},
    };
    for (const open_case& c : cases) {
        generic_keldo_object& object = c.target();
        show_object(object);
        QApplication::processEvents();
        object_form& form = dynamic_cast<object_form&>(*object.object_window());
        for (const QString& foreign : c.foreign_files) {
            SCOPED_TRACE(std::string(c.object) + " opening " + QFileInfo(foreign).fileName().toStdString());
            const object_state before = state_of(object);
            scripted_dialogs().clear();
            scripted_dialogs().queue_file(foreign);
            form.Open1->trigger();
            QApplication::processEvents();
            EXPECT_EQ(scripted_dialogs().messages().size(), 1) << scripted_dialogs().messages().join(u'|').toStdString();
            EXPECT_TRUE(state_of(object) == before);
        }
        // The object's own file, read over a changed object, gives it back as it was written.
        SCOPED_TRACE(c.object);
        ASSERT_TRUE(object.savetofile(c.own_file));
        const QByteArray written = configuration_stream(object);
        rename_object(object, QStringLiteral("renamed"));
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(c.own_file);
        form.Open1->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join(u'|').toStdString();
        EXPECT_EQ(configuration_stream(object), written);
        EXPECT_EQ(form.OpenDialog1.file_name, c.own_file);
    }
    paint_the_fit_parameters();
}

// A spectrum window's File > Open of a configuration is refused before anything is read: the
// spectrum keeps its name and is drawn as it was.
TEST_F(whole_replacement_test, a_spectrum_window_refuses_a_configuration_before_reading_it)
{
    const QString configuration_file = shipped_demo_path();
    TSpectrum_simulation& r = spectrum();
    r.show();
    QApplication::processEvents();
    const object_state before = state_of(r);
    scripted_dialogs().queue_file(configuration_file);
    r.Open1->trigger();
    QApplication::processEvents();
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Error: The file ") + configuration_file +
                          QStringLiteral(" is a \"KELDO configuration\", not a \"R,T,ATR\".")});
    EXPECT_TRUE(state_of(r) == before);
    EXPECT_EQ(r.name(), QStringLiteral("R"));
}

// While the fit runs, a material whose term it varies and the stack whose film it varies are not
// replaced, even by their own files; nothing is freed, and the fit-parameter list still paints.
TEST_F(whole_replacement_test, file_open_of_an_object_the_fit_holds_is_refused)
{
    const QString material_file = path(QStringLiteral("ito.q98"));
    const QString stack_file = path(QStringLiteral("stack.qzo"));
    ASSERT_TRUE(ito().savetofile(material_file));
    ASSERT_TRUE(stack().savetofile(stack_file));
    start_the_fit();
    const std::pair<generic_keldo_object*, QString> held[] = {{&ito(), material_file}, {&stack(), stack_file}};
    for (const auto& [object, file] : held) {
        SCOPED_TRACE(object->name().toStdString());
        show_object(*object);
        QApplication::processEvents();
        const QString name = object->name();
        const QString window_file = window_file_of(*object);
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(file);
        dynamic_cast<object_form&>(*object->object_window()).Open1->trigger();
        EXPECT_EQ(scripted_dialogs().messages(),
                  QStringList{refused_while_running_text(QStringLiteral("Opening a file"), QStringLiteral("the fit"))});
        EXPECT_EQ(object->name(), name);
        EXPECT_EQ(window_file_of(*object), window_file);
    }
    ASSERT_TRUE(window->my_fit && window->my_fit->isRunning());
    paint_the_fit_parameters();
}

// ---- The layer stack's imports ----

struct import_route {
    const char* name;
    // Runs the route on the stack with the file chosen; the questions it asks are answered.
    std::function<void(Tlayer_controller&, const QString&)> run;
    // The entries the demonstration's stack has once the route took the two-layer coating file.
    QStringList taken;
    // Whether the route frees entries of the stack.
    bool frees = true;
};

// The binary file beside a text file of the coating; other files as they are.
QString in_binary_layout(const QString& file)
{
    const QFileInfo info(file);
    return info.suffix() == QStringLiteral("ls") ? info.path() + u'/' + info.completeBaseName() + QStringLiteral(".lsb")
                                                 : file;
}

std::vector<import_route> import_routes()
{
    const auto yes_no = [](bool answer) {
        scripted_dialogs().queue_button(answer ? dialog_answer::yes : dialog_answer::no);
    };
    return {
        {"text import with clear",
         [yes_no](Tlayer_controller& stack, const QString& file) {
             yes_no(true);  // "Clear Stack before loading?"
             yes_no(false);  // "Inverse?"
             scripted_dialogs().queue_file(file, 1);
             stack.Importlayerstackdefinition1->trigger();
         },
         {"Halfspace Vacuum", "Thin film ITO", "Thin film Glass", "Halfspace Vacuum"}},
        {"binary import with clear",
         [yes_no](Tlayer_controller& stack, const QString& file) {
             yes_no(true);
             yes_no(false);
             scripted_dialogs().queue_file(in_binary_layout(file), 2);
             stack.Importlayerstackdefinition1->trigger();
         },
         {"Halfspace Vacuum", "Thin film ITO", "Thin film Glass", "Halfspace Vacuum"}},
        {"import without clear",
         [yes_no](Tlayer_controller& stack, const QString& file) {
             stack.grid_row = 3;
             yes_no(false);
             yes_no(false);
             scripted_dialogs().queue_file(file, 1);
             stack.Importlayerstackdefinition1->trigger();
         },
         {"Halfspace Vacuum", "Thin film ITO", "Thin film ITO", "Thin film Glass", "Thick layer Glass",
          "Halfspace Vacuum"},
         false},
        {"coating between the halfspaces",
         [yes_no](Tlayer_controller& stack, const QString& file) {
             yes_no(false);
             scripted_dialogs().queue_file(file, 1);
             import_coating_with_user_interaction(stack);
         },
         {"Halfspace Vacuum", "Thin film ITO", "Thin film Glass", "Halfspace Vacuum"}},
    };
}

class stack_import_test : public whole_replacement_test {
protected:
    void SetUp() override
    {
        whole_replacement_test::SetUp();
        // A coating of two films, as a text file and as a binary file beside it.
        write_file_bytes(coating_file,
                         "2\r\nThin film\tITO\t0.0000080000\r\nThin film\tGlass\t0.0000100000\r\n");
        Tlayer_controller coating;
        coating.the_df_list = stack().the_df_list;
        ASSERT_TRUE(import_text_as_stack(coating, coating_file, false, true, true, 1.0f));
        QFile binary(in_binary_layout(coating_file));
        ASSERT_TRUE(binary.open(QIODevice::WriteOnly));
        write_stack_stream(coating, binary, false, QString());
        scripted_dialogs().clear();
    }

    const QString coating_file = path(QStringLiteral("coating.ls"));
};

// The messages of a route after the questions it asked first.
QStringList said_after_the_questions()
{
    return scripted_dialogs().messages().mid(scripted_dialogs().questions);
}

TEST_F(stack_import_test, an_import_takes_a_stack_file_whole_and_changes_nothing_when_it_fails)
{
    // The fit parameter on the film would keep it: the parameters go first.
    ASSERT_TRUE(window->fit_parameters->delete_all_fit_parameters());
    const QString damaged = path(QStringLiteral("damaged.ls"));
    write_file_bytes(damaged, "2\r\nThin film\tITO\t0.0000080000\r\nNo such kind\tGlass\r\n");
    for (const import_route& route : import_routes()) {
        SCOPED_TRACE(route.name);
        for (const QString& refused : {damaged, text_file}) {
            if (QString(route.name).startsWith(QStringLiteral("binary")) && refused == damaged)
                continue;
            SCOPED_TRACE(QFileInfo(refused).fileName().toStdString());
            const QStringList before = entries_of(stack());
            const QByteArray stream = configuration_stream(stack());
            scripted_dialogs().clear();
            route.run(stack(), refused);
            EXPECT_FALSE(said_after_the_questions().isEmpty()) << "refused without a word";
            EXPECT_EQ(entries_of(stack()), before);
            EXPECT_EQ(configuration_stream(stack()), stream);
        }
        // The route's own file.
        scripted_dialogs().clear();
        const QByteArray demo = configuration_stream(stack());
        route.run(stack(), coating_file);
        EXPECT_TRUE(said_after_the_questions().isEmpty()) << said_after_the_questions().join(u'|').toStdString();
        EXPECT_EQ(entries_of(stack()), route.taken);
        paint_the_fit_parameters();
        // Back to the demonstration's stack for the next route.
        QBuffer buffer;
        buffer.setData(demo);
        buffer.open(QIODevice::ReadOnly);
        const file_generation_scope written(current_program_object_version);
        stack().load_config(buffer);
    }
}

// With clear, every entry goes: while the fit varies the film, or without a fit while a fit
// parameter points at it, the import is refused and nothing is freed; "Convert superlattices into
// normal layers" goes the same way.
TEST_F(stack_import_test, an_import_that_would_free_a_held_layer_is_refused_whole)
{
    std::vector<import_route> routes = import_routes();
    routes.push_back({"convert superlattices",
                      [](Tlayer_controller& stack, const QString&) { stack.Convertsuperlattices1->trigger(); },
                      {}});
    const QStringList demo = entries_of(stack());
    const auto try_routes = [&](const QString& refusal) {
        for (const import_route& route : routes) {
            if (!route.frees)
                continue;
            SCOPED_TRACE(route.name);
            scripted_dialogs().clear();
            route.run(stack(), coating_file);
            ASSERT_FALSE(said_after_the_questions().isEmpty());
            EXPECT_EQ(said_after_the_questions().front(), refusal);
            EXPECT_EQ(entries_of(stack()), demo);
            paint_the_fit_parameters();
        }
    };
    {
        SCOPED_TRACE("a fit parameter points at the film");
        try_routes(QStringLiteral("Object cannot be deleted - it is used by a fit parameter!"));
    }
    start_the_fit();
    {
        SCOPED_TRACE("the fit runs");
        try_routes(refused_while_running_text(QStringLiteral("Importing a layer stack"), QStringLiteral("the fit")));
    }
    ASSERT_TRUE(window->my_fit && window->my_fit->isRunning());
    stop_the_fit();
    paint_the_fit_parameters();
}

// ---- "Delete all" ----

TEST_F(whole_replacement_test, delete_all_refused_for_one_item_keeps_every_item_with_one_message)
{
    start_the_fit();
    const QStringList layers = entries_of(stack());
    scripted_dialogs().clear();
    stack().show();
    stack().delete_all_item->trigger();
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{refused_while_running_text(QStringLiteral("Delete all"), QStringLiteral("the fit"))});
    EXPECT_EQ(entries_of(stack()), layers) << "the 4 mm glass stays";

    Tdf_list& materials = *window->the_df_list;
    const int32_t count = materials.count();
    scripted_dialogs().clear();
    materials.show();
    materials.delete_all_item->trigger();
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{refused_while_running_text(QStringLiteral("Delete all"), QStringLiteral("the fit"))});
    EXPECT_EQ(materials.count(), count);
    ASSERT_TRUE(window->my_fit && window->my_fit->isRunning());
    stop_the_fit();

    // Without a fit the film's fit parameter keeps the stack whole, and the layers the materials.
    scripted_dialogs().clear();
    stack().delete_all_item->trigger();
    EXPECT_EQ(scripted_dialogs().messages().value(0),
              QStringLiteral("Object cannot be deleted - it is used by a fit parameter!"));
    EXPECT_EQ(entries_of(stack()), layers);
    scripted_dialogs().clear();
    materials.delete_all_item->trigger();
    EXPECT_FALSE(scripted_dialogs().messages().isEmpty());
    EXPECT_EQ(materials.count(), count);

    // Once nothing holds them, every layer between the halfspaces goes, and every material.
    ASSERT_TRUE(window->fit_parameters->delete_all_fit_parameters());
    scripted_dialogs().clear();
    stack().delete_all_item->trigger();
    EXPECT_EQ(entries_of(stack()), (QStringList{"Halfspace Vacuum", "Halfspace Vacuum"}));
    materials.delete_all_item->trigger();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join(u'|').toStdString();
    EXPECT_EQ(materials.count(), 1);
    paint_the_fit_parameters();
}

}  // namespace
