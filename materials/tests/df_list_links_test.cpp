// The materials list with what it reaches beyond itself: the material database, the mixtures it
// generates, the windows a material is dropped on, and the layers that look materials up in it.

#include "materials/df_list.h"

#include "foundation/default_values.h"
#include "foundation/foundation_startup.h"
#include "foundation/message_board.h"
#include "materials/df_model.h"
#include "materials/material_drop_targets.h"
#include "materials/mixing_models.h"
#include "materials/mixture_binding.h"
#include "materials/susceptibility_controller.h"
#include "materials/tests/engine_main_window_double.h"
#include "materials/vacuum.h"
#include "materials/tests/test_helpers.h"
#include "test_support/scripted_user_dialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace df_list_links_test {

// A two-material mixture that records what the list does to it: it binds its constituents from the
// list positions when loaded and refuses their deletion while it holds them.
class stand_in_mixture : public nv_dielectric_function, public mixture_binding {
public:
    explicit stand_in_mixture(const QString& name) : nv_dielectric_function(name)
    {
        type_spec = type_name(QStringLiteral("Bruggeman model"));
    }

    // Has to be set before update_after_loading, which looks the constituents up through it.
    Tdf_list* df_list = nullptr;
    // -1 stands for no position. Looking it up gives null, which leaves that constituent unbound.
    int32_t temp_matrix = -1;
    int32_t temp_particle = -1;
    bool matrix = false;
    bool particle = false;
    float volume_fraction = 0;
    generic_keldo_object* matrix_df = nullptr;
    generic_keldo_object* particle_df = nullptr;
    int32_t display_updates = 0;

    void set_materials_list(Tdf_list* list) override { df_list = list; }
    void set_temporary_indexes(int32_t matrix_index, int32_t particle_index) override
    {
        temp_matrix = matrix_index;
        temp_particle = particle_index;
    }
    // Giving the fraction also marks both constituents as assigned, without checking that either
    // was found.
    void assign_volume_fraction(float fraction) override
    {
        matrix = particle = true;
        volume_fraction = fraction;
    }
    void update_parameter_display() override { ++display_updates; }
    mixture_components* components() const override { return nullptr; }
    void update_after_loading() override
    {
        matrix_df = df_list->item(temp_matrix);
        particle_df = df_list->item(temp_particle);
    }
    // Constituents are compared by address, so other materials, even of the same name, can still
    // be deleted.
    bool delete_ok(generic_keldo_object* the_object) override
    {
        return the_object != matrix_df && the_object != particle_df;
    }
    // Two parameters make each drop of this mixture on a parameter target give exactly two
    // entries.
    int32_t no_of_fit_parameters() override { return 2; }
};

// A "Bruggeman model" row in front of the list's own, making the stand-in.
list_item_kind bruggeman_stand_in()
{
    return {QStringLiteral("Bruggeman model"), [](generic_keldo_object& list) -> std::unique_ptr<generic_keldo_object> {
                // The name comes from a global that the list fills before calling the factory.
                // Owner and list are set on the finished object, before it is handed back, because
                // the binding that follows needs them.
                auto made = std::make_unique<stand_in_mixture>(new_item_name);
                made->owner = &list;
                made->set_materials_list(&dynamic_cast<Tdf_list&>(list));
                return made;
            }};
}

// A material database holding the names given; an import appends a model of that name.
class stand_in_database : public material_database {
public:
    // The list owns its database through my_DF_Database, so a plain reference back to the list
    // stays valid as long as the database is used.
    explicit stand_in_database(Tdf_list& list) : list_(list) {}

    QStringList in_folder;
    QStringList in_tables;
    QStringList calls;
    QString path;

    bool database_import_file(const QString& material_name) override
    {
        calls << QStringLiteral("folder ") + material_name;
        return import_from(in_folder, material_name);
    }
    bool database_import_sql(const QString& material_name) override
    {
        calls << QStringLiteral("sql ") + material_name;
        return import_from(in_tables, material_name);
    }
    void database_export_action(bool silent) override
    {
        // An export takes no material as argument: the list's current grid row says which one is
        // meant, so that row is recorded.
        calls << QStringLiteral("export row ") + QString::number(list_.grid_row) + (silent ? " silent" : "");
    }
    QString path_to_database() const override { return path; }
    void set_path_to_database(const QString& folder) override { path = folder; }
    void reread_folder() override { calls << QStringLiteral("reread"); }
    void show_browser() override { calls << QStringLiteral("browser"); }

private:
    bool import_from(const QStringList& names, const QString& material_name)
    {
        // An unknown name fails before the list is touched, so a failed import adds no material.
        if (!names.contains(material_name))
            return false;
        add_material(list_, QStringLiteral("Dielectric function model"), material_name);
        return true;
    }
    Tdf_list& list_;
};

class DfListLinksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        create_message_board();
        // The list asks this factory for its database when it is constructed, so it must be in
        // place before a test makes a list.
        make_material_database = [](Tdf_list& list) { return std::make_unique<stand_in_database>(list); };
    }
    void TearDown() override
    {
        // The factory, the table switch and the path are globals shared by the tests. Each is put
        // back so that the next test starts with the folder search and no path.
        make_material_database = nullptr;
        use_sql_database = false;
        database_path.clear();
        destroy_message_board();
    }
    static stand_in_database& database_of(Tdf_list& list)
    {
        return dynamic_cast<stand_in_database&>(*list.my_DF_Database);
    }
};

TEST_F(DfListLinksTest, MissingNamesAreImportedFromTheFolderOrTheTables)
{
    Tdf_list list;
    stand_in_database& database = database_of(list);
    database.in_folder = QStringList{"Glass"};
    database.in_tables = QStringList{"Silver"};

    bool check = false;
    // The name is looked for in the list first and then imported. check reports whether the
    // material was obtained either way.
    generic_keldo_object* glass = list.pointer_to_df(QStringLiteral("Glass"), check, false);
    EXPECT_TRUE(check);
    ASSERT_EQ(names_of(list), (QStringList{"Vacuum", "Glass"}));
    EXPECT_EQ(glass, list.item(1));
    // Found in the list: no second import.
    EXPECT_EQ(list.pointer_to_df(QStringLiteral("GLASS"), check, false), glass);
    EXPECT_EQ(database.calls, QStringList{"folder Glass"});

    // The switch sends the search to the tables instead of the folder; the two are not tried one
    // after the other, as the single call per name below shows.
    use_sql_database = true;
    generic_keldo_object* silver = list.pointer_to_df(QStringLiteral("Silver"), check, true);
    EXPECT_EQ(silver, list.item(2));
    EXPECT_TRUE(check);
    // A name found nowhere gives the vacuum at position 0 instead of null, so callers must look at
    // check to tell a failure.
    EXPECT_EQ(list.pointer_to_df(QStringLiteral("Glass2"), check, true), list.item(0));
    EXPECT_FALSE(check);
    EXPECT_EQ(database.calls, (QStringList{"folder Glass", "sql Silver", "sql Glass2"}));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(DfListLinksTest, WindowMenusImportExportAndDeleteAll)
{
    Tdf_list list;
    stand_in_database& database = database_of(list);
    database.in_folder = QStringList{"Glass"};
    EXPECT_FALSE(list.New1->isVisible() || list.Open1->isVisible() || list.Options->isVisible());
    EXPECT_TRUE(list.Duplicate1->isVisible());
    EXPECT_FALSE(list.Database_hidden->isVisible());

    // The two answers are used up in order, one for each trigger of the import action.
    scripted_dialogs().queue_text(QStringLiteral("Glass"));
    scripted_dialogs().queue_text(QStringLiteral("Lead"));
    list.Import1->trigger();
    list.Import1->trigger();
    EXPECT_EQ(names_of(list), (QStringList{"Vacuum", "Glass"}));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Database import of Lead failed!"});

    // Row 0 is the header, so row 2 is the material at position 1, here Glass.
    list.grid_row = 2;
    list.set_grid();
    list.Export1->trigger();
    list.Database1->trigger();
    // The first two calls are the imports above, so the comparison starts after them.
    EXPECT_EQ(database.calls.mid(2), (QStringList{"export row 2", "browser"}));

    list.delete_all_item->trigger();
    EXPECT_EQ(names_of(list), QStringList{"Vacuum"});
}

TEST_F(DfListLinksTest, DatabaseFolderAndHeaderFiles)
{
    Tdf_list list;
    EXPECT_EQ(list.filepath_database(), QString());
    EXPECT_FALSE(list.material_exists_in_database(QStringLiteral("Glass")));

    QTemporaryDir folder;
    // The path is kept with backslashes on each platform. toNativeSeparators leaves forward
    // slashes alone outside Windows, hence the explicit replacement.
    database_path = QDir::toNativeSeparators(folder.path()).replace(u'/', u'\\');
    list.update_database_path();
    // The separator at the end is added by the list, so a file name can be appended directly.
    EXPECT_EQ(list.filepath_database(), database_path + u'\\');
    EXPECT_EQ(database_of(list).calls, QStringList{"reread"});

    // An empty file is enough, because only its existence is asked for, not its content.
    QFile header(folder.filePath(QStringLiteral("Glass.oc")));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.close();
    EXPECT_TRUE(list.material_exists_in_database(QStringLiteral("Glass")));
    EXPECT_FALSE(list.material_exists_in_database(QStringLiteral("Lead")));
    // The vacuum gets no special treatment here, as it has no header file; df_in_database below
    // does count it as present, in whatever case it is written.
    EXPECT_FALSE(list.material_exists_in_database(QStringLiteral("Vacuum")));
    // The database supplies a material only with both files; vacuum always.
    EXPECT_FALSE(list.df_in_database(QStringLiteral("Glass")));
    QFile object_file(folder.filePath(QStringLiteral("Glass.b")));
    ASSERT_TRUE(object_file.open(QIODevice::WriteOnly));
    object_file.close();
    EXPECT_TRUE(list.df_in_database(QStringLiteral("Glass")));
    EXPECT_FALSE(list.df_in_database(QStringLiteral("Lead")));
    EXPECT_TRUE(list.df_in_database(QStringLiteral("vAcUuM")));

    // Without a database path the browser keeps its folder.
    database_path.clear();
    list.update_database_path();
    // Still the single reread from before: an empty path does not reach the database.
    EXPECT_EQ(database_of(list).calls, QStringList{"reread"});
}

TEST_F(DfListLinksTest, WithoutADatabaseImportsFailAndExportsAreRefused)
{
    // Must come before the list is made, which then goes without a database for its whole life.
    make_material_database = nullptr;
    Tdf_list list;
    EXPECT_EQ(list.my_DF_Database, nullptr);
    EXPECT_FALSE(list.database_import_file(QStringLiteral("Glass")));
    // The failed import above may have left messages, and only those of the export are to be
    // compared.
    scripted_dialogs().clear();
    list.Export1->trigger();
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("There is no material database to export into.")});
    // Opening the browser without a database simply does nothing, and the test goes on.
    list.Database1->trigger();
    bool check = true;
    EXPECT_EQ(list.pointer_to_df(QStringLiteral("Glass"), check, true), list.item(0));
    EXPECT_FALSE(check);
}

TEST_F(DfListLinksTest, EffectiveMediumBindsHostParticleAndFraction)
{
    Tdf_list list;
    // Kinds are found by name and the first match wins, so the entry must stand in front of the
    // list's own kind of the same name.
    list.item_kinds.insert(list.item_kinds.begin(), bruggeman_stand_in());
    add_material(list, QStringLiteral("Dielectric function model"), QStringLiteral("Glass"));
    add_material(list, QStringLiteral("Dielectric function model"), QStringLiteral("Silver"));
    // Kind 2 makes the Bruggeman mixture. Both names differ in case from the materials, which are
    // still found at positions 1 and 2 and bound through those positions.
    list.generate_effective_medium(2, QStringLiteral("GLASS"), QStringLiteral("silver"), 0.25f,
                                   QStringLiteral("Cermet"));
    ASSERT_EQ(names_of(list), (QStringList{"Vacuum", "Glass", "Silver", "Cermet"}));
    auto* mixture = dynamic_cast<stand_in_mixture*>(list.item(3));
    ASSERT_NE(mixture, nullptr);
    EXPECT_EQ(mixture->df_list, &list);
    EXPECT_EQ(mixture->owner, &list);
    EXPECT_EQ(mixture->matrix_df, list.item(1));
    EXPECT_EQ(mixture->particle_df, list.item(2));
    EXPECT_TRUE(mixture->matrix && mixture->particle);
    EXPECT_EQ(mixture->volume_fraction, 0.25f);
    // Updated exactly once, after position, fraction and name are known.
    EXPECT_EQ(mixture->display_updates, 1);

    // A missing constituent stays unbound.
    list.generate_effective_medium(2, QStringLiteral("Glass"), QStringLiteral("Gold"), 0.5f, QStringLiteral("Half"));
    auto* half = dynamic_cast<stand_in_mixture*>(list.item(4));
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->temp_particle, -1);
    EXPECT_EQ(half->particle_df, nullptr);

    // The older kinds bind the same way and show the fraction in their form; a kind beyond 3 adds
    // nothing at all.
    scripted_dialogs().clear();
    list.generate_effective_medium(1, QStringLiteral("Glass"), QStringLiteral("Silver"), 0.1f, QStringLiteral("MG"));
    list.generate_effective_medium(3, QStringLiteral("Glass"), QStringLiteral("Silver"), 0.1f, QStringLiteral("L"));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
    auto* mwg = dynamic_cast<Tmwg_df*>(list.item(5));
    ASSERT_NE(mwg, nullptr);
    EXPECT_EQ(mwg->name(), QStringLiteral("MG"));
    EXPECT_EQ(mwg->para_mwg->particle_df, list.item(2));
    // The fraction of 0.1 appears in the form as a text with five decimals and a four-digit
    // exponent, so a direct assignment of the number alone would not pass.
    EXPECT_EQ(mwg->para_mwg->vf_edit->text(), QStringLiteral(" 1.00000E-0001"));
    EXPECT_EQ(mwg->para_mwg->particle_label->text(), QStringLiteral("Silver"));
    ASSERT_NE(dynamic_cast<Tlooy_df*>(list.item(6)), nullptr);
    list.generate_effective_medium(4, QStringLiteral("Glass"), QStringLiteral("Silver"), 0.1f, QStringLiteral("X"));
    // Vacuum, Glass, Silver, Cermet, Half, MG and L make seven; the unknown kind adds none.
    EXPECT_EQ(list.count(), 7);
    // The last mixture of kind 2 keeps its name and fraction, so the refused call did not write
    // into an earlier object.
    EXPECT_EQ(half->name(), QStringLiteral("Half"));
    EXPECT_EQ(half->volume_fraction, 0.5f);

    // Mixtures take the common range.
    list.set_all_no_points(21);
    EXPECT_EQ(mixture->no_points, 21);
}

TEST_F(DfListLinksTest, DeleteAllTakesMixturesWithTheirConstituentsAndKeepsAllForAMaterialInUse)
{
    // A mixture and its constituents go together.
    Tdf_list list;
    list.item_kinds.insert(list.item_kinds.begin(), bruggeman_stand_in());
    list.new_item(QStringLiteral("Bruggeman model"));
    add_material(list, QStringLiteral("Dielectric function model"), QStringLiteral("Glass"));
    add_material(list, QStringLiteral("Dielectric function model"), QStringLiteral("Silver"));
    auto* mixture = dynamic_cast<stand_in_mixture*>(list.item(1));
    // The mixture stands in front of its constituents and refuses their deletion while it holds
    // them. Working from the end of the list one by one would stop at Silver, so the list has to
    // take the holder into account.
    mixture->set_temporary_indexes(2, 3);
    mixture->update_after_loading();
    list.clear_except_vacuum();
    EXPECT_EQ(names_of(list), QStringList{"Vacuum"});

    // A material the owner's model still uses (as a layer does) keeps every material: "Delete all"
    // is refused as a whole, once.
    class owner_window : public Tgeneric_keldo_object {
    public:
        generic_keldo_object* in_use = nullptr;
        // Plays the part of a model that uses a layer material. With in_use at null nothing is
        // refused, as no real object has that address.
        bool delete_ok(generic_keldo_object* the_object) override { return the_object != in_use; }
    } owner;
    auto* owned = new Tdf_list(&owner);
    add_material(*owned, QStringLiteral("Dielectric function model"), QStringLiteral("Glass"));
    owner.in_use = &add_material(*owned, QStringLiteral("Dielectric function model"), QStringLiteral("Coating"));
    owned->clear_except_vacuum();
    // Glass is in nobody's use, yet it stays as well: the question is asked for the materials
    // before the first one is removed, so a refusal leaves the list as it was.
    EXPECT_EQ(names_of(*owned), (QStringList{"Vacuum", "Glass", "Coating"}));
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{QStringLiteral("Object could not be deleted!")});
    owner.in_use = nullptr;
    scripted_dialogs().clear();
    // The same call succeeds once the material is released, which shows that the refusal left no
    // lasting state behind.
    owned->clear_except_vacuum();
    EXPECT_EQ(names_of(*owned), QStringList{"Vacuum"});
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

// Drop targets recording what they are given.
struct stack_grid : QObject, layer_stack_grid_drop_target {
    QStringList drops;
    int32_t repaints = 0;
    void set_simple_layer_material_at(int32_t x, int32_t y, generic_keldo_object& material) override
    {
        drops << QString::number(x) + u' ' + QString::number(y) + u' ' + material.name();
    }
    void repaint_stack_grid() override { ++repaints; }
};

struct fit_grid : QObject, fit_parameter_grid_drop_target {
    recording_fit_parameter_list list;
    fit_parameter_list_service& fit_parameter_list() override { return list; }
};

// Rows of 20 pixels below a header row; elements are "Field view" or other kinds.
struct view_grid : QObject, view_page_drop_target {
    QStringList elements;
    std::vector<generic_keldo_object*> sources;
    QStringList bindings;
    int32_t repaints = 0;
    // Integer division gives the row and the header is taken off: y = 25 is 25 / 20 - 1 = 0, y =
    // 45 is 1, y = 10 is -1 in the header, and y = 300 is 14, beyond the two elements. The last
    // two both come back as -1, meaning no element was hit.
    int32_t element_at(int32_t, int32_t y) override
    {
        const int32_t row = y / 20 - 1;
        return row >= 0 && row < elements.size() ? row : -1;
    }
    bool set_field_view_source(int32_t element, generic_keldo_object& material) override
    {
        // Refusing comes before the resize, so a drop on another kind of element leaves the
        // recorded sources as they were.
        if (elements[element] != QLatin1String("Field view"))
            return false;
        sources.resize(size_t(elements.size()));
        sources[size_t(element)] = &material;
        return true;
    }
    void new_item(const QString& element_type) override { elements << element_type; }
    // Binds the element added last, so new_item has to be called first. The record reads
    // element:material,parameter.
    bool set_df_parameter_of_last(int32_t material_position, int32_t parameter) override
    {
        bindings << QString::number(elements.size() - 1) + u':' + QString::number(material_position) + u',' +
                        QString::number(parameter);
        return true;
    }
    bool set_suscept_parameter_of_last(int32_t material_position, int32_t term_position, int32_t parameter) override
    {
        bindings << QString::number(elements.size() - 1) + u':' + QString::number(material_position) + u',' +
                        QString::number(term_position) + u',' + QString::number(parameter);
        return true;
    }
    // Materials are never bound as layer parameters in these drops, so a call here would leave no
    // record.
    bool set_layer_parameter_of_last(int32_t, int32_t) override { return false; }
    void repaint_view_grid() override { ++repaints; }
};

struct mixture_window : QObject, mixture_parameter_drop_target {
    mixture_window()
    {
        // The list tells the labels apart by object name and reaches the window as their parent,
        // so both the names and the parent have to be set.
        matrix_label.setObjectName(QStringLiteral("matrix_label"));
        particle_label.setObjectName(QStringLiteral("particle_label"));
        other_label.setObjectName(QStringLiteral("Label1"));
        // The labels are members and also children of the window. As members they are destroyed
        // before the QObject base and leave its child list, so the base does not delete them a
        // second time.
        for (QObject* label : {&matrix_label, &particle_label, &other_label})
            label->setParent(this);
    }
    QObject matrix_label;
    QObject particle_label;
    QObject other_label;
    generic_keldo_object* matrix = nullptr;
    generic_keldo_object* particle = nullptr;
    int32_t updates = 0;
    void assign_matrix(generic_keldo_object& material) override { matrix = &material; }
    void assign_particle(generic_keldo_object& material) override { particle = &material; }
    void update_window() override { ++updates; }
};

struct browser_grid : QObject, database_browser_drop_target {
    int32_t rereads = 0;
    void reread_folder() override { ++rereads; }
};

TEST_F(DfListLinksTest, DroppedMaterialReachesEachKindOfTarget)
{
    engine_main_window_double boss;
    Tdf_list list;
    auto& model = dynamic_cast<nv_df_model&>(
        add_material(list, QStringLiteral("Dielectric function model"), QStringLiteral("Film")));
    // Two Drude terms with two parameters each and an oscillator with three between them make the
    // model's parameters 2 + 3 + 2 = 7.
    for (const char* term : {"Drude model", "Harmonic oscillator", "Drude model"}) {
        model.suscept_list->grid_row = 0;
        model.suscept_list->new_item(QLatin1String(term));
    }
    // From here on the list is Vacuum, Film, Cermet at positions 0 to 2, which grid rows 1 to 3
    // stand for.
    list.item_kinds.insert(list.item_kinds.begin(), bruggeman_stand_in());
    add_material(list, QStringLiteral("Bruggeman model"), QStringLiteral("Cermet"));

    stack_grid stack;
    list.grid_row = 2;
    list.gridEndDrag(&stack, 30, 45);
    EXPECT_EQ(stack.drops, QStringList{"30 45 Film"});
    EXPECT_EQ(stack.repaints, 1);

    // A model gives one parameter per term parameter; other materials their own parameters.
    fit_grid fits;
    list.gridEndDrag(&fits, 0, 0);
    list.grid_row = 3;
    list.gridEndDrag(&fits, 0, 0);
    using row = std::array<int32_t, 5>;
    // Each row starts with 1 for a parameter of a term and 0 for one of the material itself,
    // followed by the material position, the term position and, at the end, the parameter number.
    // {1, 1, 1, -1, 3} is the third parameter of Film's oscillator; Cermet has no terms and
    // carries -1 in their place.
    EXPECT_EQ(fits.list.created, (std::vector<row>{{1, 1, 0, -1, 1},
                                                   {1, 1, 0, -1, 2},
                                                   {1, 1, 1, -1, 1},
                                                   {1, 1, 1, -1, 2},
                                                   {1, 1, 1, -1, 3},
                                                   {1, 1, 2, -1, 1},
                                                   {1, 1, 2, -1, 2},
                                                   {0, 2, -1, -1, 1},
                                                   {0, 2, -1, -1, 2}}));
    EXPECT_EQ(fits.list.repaints, 2);

    view_grid page;
    page.elements = QStringList{"Field view", "Text view"};
    list.gridEndDrag(&page, 5, 25);
    // The second element is a text view, which refuses the material. Nothing is created in its
    // place, and its source stays null.
    list.gridEndDrag(&page, 5, 45);
    EXPECT_EQ(page.sources, (std::vector<generic_keldo_object*>{list.item(2), nullptr}));
    // Both points miss the elements, one in the header and one below the last row. A drop there
    // makes a parameter view for each of Cermet's two parameters, so the two drops add four.
    list.gridEndDrag(&page, 5, 10);
    list.gridEndDrag(&page, 5, 300);
    EXPECT_EQ(page.elements, (QStringList{"Field view", "Text view", "Parameter view", "Parameter view",
                                          "Parameter view", "Parameter view"}));
    EXPECT_EQ(page.bindings, (QStringList{"2:2,1", "3:2,2", "4:2,1", "5:2,2"}));
    // One repaint for each drop, the refused one on the text view included.
    EXPECT_EQ(page.repaints, 4);

    mixture_window parameters;
    // Row 3 is still current, so Cermet goes to the particle side, and only then does row 2 bring
    // Film to the matrix.
    list.gridEndDrag(&parameters.particle_label, 0, 0);
    list.grid_row = 2;
    list.gridEndDrag(&parameters.matrix_label, 0, 0);
    list.gridEndDrag(&parameters.other_label, 0, 0);
    list.gridEndDrag(&parameters, 0, 0);
    EXPECT_EQ(parameters.matrix, list.item(1));
    EXPECT_EQ(parameters.particle, list.item(2));
    // The third label and the window itself take no material, so only two of the four drops cause
    // an update.
    EXPECT_EQ(parameters.updates, 2);

    browser_grid browser;
    // Dropping on the browser exports the current row through the list's own database, and the
    // browser then reads its folder again to show the new entry.
    list.gridEndDrag(&browser, 0, 0);
    EXPECT_EQ(browser.rereads, 1);
    EXPECT_EQ(database_of(list).calls, QStringList{"export row 2"});

    // Nothing is dragged from a row without a material.
    list.grid_row = 9;
    list.gridEndDrag(&stack, 1, 1);
    EXPECT_EQ(stack.drops.size(), 1);
}

TEST_F(DfListLinksTest, LayersLookUpMaterialsInTheRealList)
{
    Tdf_list list;
    generic_keldo_object& glass = add_material(list, QStringLiteral("Dielectric function model"), QStringLiteral("Glass"));
    // A second vacuum at position 2, followed by a material at 3 whose name differs from the one
    // at 1 only in case.
    list.new_item(QStringLiteral("Vacuum"));
    add_material(list, QStringLiteral("Imported dielectric function"), QStringLiteral("glass"));
    const layer_material_list& materials = list;

    EXPECT_EQ(materials.material_count(), 4);
    EXPECT_EQ(materials.material_at(1), &glass);
    EXPECT_EQ(materials.material_at(4), nullptr);
    EXPECT_EQ(materials.index_of(&glass), 1);
    EXPECT_EQ(materials.index_of(nullptr), -1);
    // Unlike pointer_to_df this search respects case, so it reaches position 3 and not Glass, and
    // GLASS gives null instead of the vacuum.
    EXPECT_EQ(materials.find_exact(QStringLiteral("glass")), list.item(3));
    EXPECT_EQ(materials.find_exact(QStringLiteral("GLASS")), nullptr);
    EXPECT_EQ(materials.last_vacuum(), list.item(2));
    EXPECT_TRUE(materials.is_vacuum(list.item(0)));
    EXPECT_FALSE(materials.is_vacuum(&glass));

    // A vacuum renamed is still a vacuum for the layers.
    rename_object(*list.item(2), QStringLiteral("Air"));
    EXPECT_EQ(materials.last_vacuum(), list.item(2));
    list.clear_except_vacuum();
    // Clearing also removes the added vacuum, and the one at position 0 becomes the last again.
    EXPECT_EQ(materials.last_vacuum(), list.item(0));
    EXPECT_EQ(materials.material_count(), 1);
}

}  // namespace df_list_links_test
