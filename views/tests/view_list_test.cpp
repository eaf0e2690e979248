// The view page: the element factory and its rules, the page stream of every generation, view
// item files and the duplication transfer file, the grid, and the page's dialogs.
#include "views/tests/view_test_elements.h"

#include "foundation/byte_stream.h"
#include "foundation/folders.h"
#include "foundation/modal_dialog.h"
#include "foundation/object_generation.h"
#include "test_support/scripted_user_dialogs.h"
#include "views/formel_dialog.h"
#include "views/view_mode_dialog.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <tuple>

using namespace view_tests;

namespace {

using view_page = registered_elements;

// A file that cannot be opened gives the same empty array as an empty file, so callers that pick
// bytes out of it rely on the export having been checked first.
QByteArray file_bytes(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A page with named rectangles.
void add_named(TView_list& page, std::initializer_list<const char*> names)
{
    // The result of the factory is used at once, so the class behind "Rectangle" must be
    // registered. Elements are appended, which makes the order of the names the order on the page.
    for (const char* name : names)
        page.create_element(QStringLiteral("Rectangle"))->object_name = QString::fromLatin1(name);
}

// The names stand in page order, so comparing the list checks the order, the number and the
// identity of the elements in one step.
QStringList names_of(const TView_list& page)
{
    QStringList names;
    for (int32_t i = 0; i < page.count(); ++i)
        names << page.element(i)->name();
    return names;
}

TEST_F(view_page, the_factory_takes_exact_names_and_three_in_any_case)
{
    TView_list page;
    struct request {
        const char* type;
        bool created;
    };
    // All requests go to one page and the created elements stay, at indices 0 to 4 in the order of
    // this list. "rectangle" fails for its small letter, while the control names are found in
    // other spellings.
    for (const request& r : {request{"Rectangle", true}, request{"rectangle", false},
                             request{"--------------------", false}, request{"PRESENTATION CONTROL", true},
                             request{"project control", true}, request{"Presentation page link", true},
                             request{"Project page link", true}, request{"Field view", false},
                             request{"Text view", false}, request{"No such element", false}})
    {
        // The log is emptied for each request, so the comparison below sees the message of this
        // request alone.
        scripted_dialogs().clear();
        const int32_t before = page.count();
        generic_view* made = page.create_element(QString::fromLatin1(r.type));
        EXPECT_EQ(made != nullptr, r.created) << r.type;
        EXPECT_EQ(page.count(), before + (r.created ? 1 : 0)) << r.type;
        EXPECT_EQ(scripted_dialogs().messages(),
                  r.created ? QStringList()
                            : QStringList{QStringLiteral("View controller warning: Object of type ") + r.type +
                                          QStringLiteral(" could not be created!")})
            << r.type;
    }
    // The element carries the table's spelling, not the capitals it was asked for with.
    EXPECT_EQ(page.element(1)->type_spec.text(), QStringLiteral("Presentation control"));
    // Element 3 was requested as "Presentation page link", yet it names itself "Project page
    // link". The type text alone therefore does not tell the two link kinds apart.
    EXPECT_EQ(page.element(3)->type_spec.text(), QStringLiteral("Project page link"));
    // The table has one header row above the elements: five elements give six rows.
    EXPECT_EQ(page.row_count, page.count() + 1);
    // An entry added to or taken from the element table changes this number.
    EXPECT_EQ(view_element_table().size(), 91u);
}

TEST_F(view_page, a_dropped_parameter_gets_the_warning_that_its_view_cannot_be_made)
{
    // What the material, term and stack-row drops ask of a page.
    TView_list page;
    scripted_dialogs().clear();
    page.new_item(QStringLiteral("Parameter view"));
    EXPECT_EQ(page.count(), 0);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"View controller warning: Object of type Parameter view could not be created!"});
    // The drops set their parameter on the element they have just made. Here none was made, so
    // there is no last element and each setter has to report false instead of reaching into an
    // empty page.
    EXPECT_FALSE(page.set_df_parameter_of_last(1, 1));
    EXPECT_FALSE(page.set_suscept_parameter_of_last(1, 1, 1));
    EXPECT_FALSE(page.set_layer_parameter_of_last(1, 1));
}

TEST_F(view_page, a_new_element_gets_the_owner_and_batch_kinds_need_the_engine)
{
    // Stands in for elements that are connected to their owner when they are made, and records
    // whether that happened and with which widget.
    struct wired_box : filled_box, view_element_wiring {
        QWidget* wired_to = nullptr;
        bool wired = false;
        void wire_on_creation(QWidget* boss) override
        {
            wired = true;
            wired_to = boss;
        }
    };
    // Classes are registered under an internal name, while elements are asked for by the name of
    // the table, such as "Batch control graph (columns)". Both names get the same recording class,
    // so a difference in the outcome comes from the factory.
    register_view_element_class(QStringLiteral("batch_control_col_view"), [] { return std::make_unique<wired_box>(); });
    register_view_element_class(QStringLiteral("workbook_text_view"), [] { return std::make_unique<wired_box>(); });
    QWidget boss;
    TView_list page;
    // The owner is set before any element is made, because the wiring takes place during creation
    // and is given the owner of that moment.
    page.the_boss = &boss;
    auto* batch = dynamic_cast<wired_box*>(page.create_element(QStringLiteral("Batch control graph (columns)")));
    auto* text = dynamic_cast<wired_box*>(page.create_element(QStringLiteral("Workbook text")));
    // The registrations end before the ASSERT below, which would leave the test on a failure with
    // both still in place. The elements already made are not affected.
    unregister_view_element_class(QStringLiteral("batch_control_col_view"));
    unregister_view_element_class(QStringLiteral("workbook_text_view"));
    ASSERT_TRUE(batch && text);
    // A plain widget is not the engine. The batch element still gets it as owner, but it is not
    // wired and the message says why; the text element accepts any widget.
    EXPECT_EQ(batch->the_boss, &boss);
    EXPECT_FALSE(batch->wired);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error! KELDO was not found as owner of this object."});
    EXPECT_TRUE(text->wired);
    EXPECT_EQ(text->wired_to, &boss);
}

TEST_F(view_page, page_stream_round_trips_and_a_page_link_comes_back_as_its_class)
{
    TView_list page;
    page.setWindowTitle(QStringLiteral("Overview"));
    add_named(page, {"first"});
    page.create_element(QStringLiteral("Presentation page link"))->object_name = QStringLiteral("link");
    page.scaling_mode = 1;
    // The aspect ratio is not set here. The copy has to arrive at 160 / 90, about 1.78, from the
    // two sizes.
    page.x_size = 160;
    page.y_size = 90;
    page.draw_with_comments = 1;
    page.password = QStringLiteral("geheim");
    // The last of the eight columns, so a width list read too short or too long shows up in the
    // checks below.
    page.col_widths[7] = 99;
    const QByteArray bytes = stored_bytes(page);

    TView_list copy;
    load_bytes(copy, bytes, program_object_version);
    // Writing the copy again and comparing all bytes also covers the stored fields that have no
    // check of their own here.
    EXPECT_EQ(stored_bytes(copy), bytes);
    EXPECT_EQ(names_of(copy), (QStringList{"first", "link"}));
    // The type name in the stream must lead back to the page link class; a plain element of the
    // same name would lose what the class adds.
    EXPECT_NE(dynamic_cast<page_link*>(copy.element(1)), nullptr);
    EXPECT_EQ(copy.scaling_mode, 1);
    EXPECT_FLOAT_EQ(copy.aspect_ratio, 160.0f / 90.0f);
    EXPECT_EQ(copy.draw_with_comments, 1);
    EXPECT_EQ(copy.password, QStringLiteral("geheim"));
    // The title read from the stream is kept as the name the page was stored under.
    EXPECT_EQ(copy.original_name, QStringLiteral("Overview"));
    EXPECT_EQ(copy.col_widths.size(), 8u);
    EXPECT_EQ(copy.col_widths[7], 99);
    EXPECT_TRUE(copy.data_changed);
    // The elements must point to the page that now holds them, so the owner is checked for each
    // one after loading.
    for (int32_t i = 0; i < copy.count(); ++i)
        EXPECT_EQ(copy.element(i)->owner, &copy);
}

TEST_F(view_page, an_old_page_stream_loads_with_the_page_defaults)
{
    TView_list page;
    add_named(page, {"a", "b"});
    page.scaling_mode = 1;
    page.x_size = 100;
    page.password = QStringLiteral("secret");
    page.draw_with_comments = 1;
    QByteArray bytes;
    {
        // The scope lowers the program's generation just while the page is written and restores it
        // at the closing brace; the load below is told the old generation separately.
        const program_generation_scope older(2.30f);
        bytes = stored_bytes(page);
    }
    TView_list copy;
    // A fresh page has no password anyway. Giving it one first shows that loading an old stream
    // clears what the page held, and does not just leave the value untouched.
    copy.password = QStringLiteral("old");
    load_bytes(copy, bytes, 2.30f);
    EXPECT_EQ(names_of(copy), (QStringList{"a", "b"}));
    // The values set above are not in a stream of generation 2.30, so the page takes its defaults:
    // 297 by 210 instead of the 100 given to the source.
    EXPECT_EQ(copy.scaling_mode, 0);
    EXPECT_EQ(copy.x_size, 297.0f);
    EXPECT_EQ(copy.y_size, 210.0f);
    EXPECT_EQ(copy.draw_with_comments, 0);
    EXPECT_TRUE(copy.password.isEmpty());
    EXPECT_TRUE(copy.element(0)->visible);
}

// A stream cut short leaves the page as it was; an element of an unknown type ends the reading, and
// the page keeps the elements before it.
TEST_F(view_page, a_damaged_page_leaves_the_page_as_it_was_and_an_unknown_element_keeps_those_before_it)
{
    TView_list source;
    add_named(source, {"x", "y"});
    // Widths unlike those of the target page, so that a damaged stream applied in part would be
    // noticed.
    source.col_widths = {1, 2, 3, 4, 5, 6, 7, 8};
    QByteArray bytes = stored_bytes(source);
    // The second search starts one character behind the first hit, so it finds the type name of
    // the second element. The first element stays readable.
    const int at = bytes.indexOf("Rectangle", bytes.indexOf("Rectangle") + 1);
    ASSERT_GT(at, 0);
    QByteArray unknown = bytes;
    // The misspelt name has the same nine letters, so all lengths and offsets in the stream still
    // hold and the type name is the one thing wrong.
    unknown.replace(at, 9, "Rectangel");

    TView_list page;
    page.setWindowTitle(QStringLiteral("Kept"));
    add_named(page, {"kept"});
    page.scaling_mode = 1;
    const std::vector<int32_t> widths = page.col_widths;
    // Cut in the page's dimensions behind the elements, and in the elements.
    for (const QByteArray& damaged : {bytes.left(bytes.size() - 8), bytes.left(60)}) {
        scripted_dialogs().clear();
        QByteArray copy = damaged;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        // The reader goes by this global, and nothing sets it for a load done directly through a
        // buffer.
        file_object_version = program_object_version;
        EXPECT_ANY_THROW(page.load_config(buffer));
        EXPECT_EQ(names_of(page), QStringList{"kept"});
        EXPECT_EQ(page.windowTitle(), QStringLiteral("Kept"));
        EXPECT_EQ(page.scaling_mode, 1);
        EXPECT_TRUE(page.password.isEmpty());
        EXPECT_EQ(page.col_widths, widths);
        // The old element must still belong to the page: a load that handed ownership over before
        // it failed would be seen here.
        EXPECT_EQ(page.element(0)->owner, &page);
    }
    scripted_dialogs().clear();
    QBuffer buffer(&unknown);
    buffer.open(QIODevice::ReadOnly);
    // The text of the exception is needed, so it is caught by hand. ADD_FAILURE is reached only if
    // the load returns without throwing.
    try {
        page.load_config(buffer);
        ADD_FAILURE();
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("Rectangel"), std::string::npos);
    }
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"View controller warning: Object of type Rectangel could not be created!"});
    // In contrast to a cut stream, the old content is gone: "kept" has made way for the element
    // read before the unknown one.
    EXPECT_EQ(names_of(page), QStringList{"x"});
    EXPECT_EQ(page.count(), 1);
}

TEST_F(view_page, saving_below_a_required_generation_warns_once_per_element_and_loads_back)
{
    TView_list page;
    page.create_element(QStringLiteral("Clock view"))->object_name = QStringLiteral("c1");
    add_named(page, {"plain"});
    page.create_element(QStringLiteral("Clock view"))->object_name = QStringLiteral("c2");
    // The two messages arise while the page is written, one for each clock and none for the
    // rectangle between them. The clocks are written all the same, as the copy below shows.
    const QByteArray bytes = stored_bytes(page);
    const QStringList messages = scripted_dialogs().messages();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\n\rc1 requires")));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("\n\rc2 requires")));
    TView_list copy;
    load_bytes(copy, bytes, program_object_version);
    EXPECT_EQ(names_of(copy), (QStringList{"c1", "plain", "c2"}));
}

// Adds a temporary folder to the page tests. It is removed with its contents when the test ends,
// so the file names used in different tests cannot meet.
class view_items_file : public view_page {
protected:
    QTemporaryDir folder;
    QString file(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
};

TEST_F(view_items_file, exported_items_import_at_every_position_in_file_order)
{
    TView_list source;
    add_named(source, {"i1", "i2", "i3"});
    source.element(1)->comment = QStringLiteral("second");
    ASSERT_TRUE(source.export_items(file("three.vwi")));
    const QByteArray bytes = file_bytes(file("three.vwi"));
    ASSERT_GE(bytes.size(), 6);
    // The first four bytes hold the generation. The count follows as a 16-bit number with the low
    // byte first, so three elements read 03 00.
    EXPECT_EQ(bytes.mid(4, 2), QByteArray::fromHex("0300"));

    struct placement {
        view_import_position position;
        int32_t selected_row;
        QStringList names;
    };
    // Row 0 is the header, so row 1 is p1 and row 2 is p2. Above row 2 and below row 1 are the
    // same gap, and both must give the same order; top and bottom ignore the selected row.
    const placement cases[] = {
        {view_import_position::top, 1, {"i1", "i2", "i3", "p1", "p2"}},
        {view_import_position::bottom, 1, {"p1", "p2", "i1", "i2", "i3"}},
        {view_import_position::above_selected, 2, {"p1", "i1", "i2", "i3", "p2"}},
        {view_import_position::below_selected, 1, {"p1", "i1", "i2", "i3", "p2"}},
    };
    for (const placement& p : cases) {
        TView_list page;
        add_named(page, {"p1", "p2"});
        page.grid_row = p.selected_row;
        ASSERT_TRUE(page.import_items(file("three.vwi"), p.position));
        EXPECT_EQ(names_of(page), p.names);
        // Two elements, three imported ones and the header row make six.
        EXPECT_EQ(page.row_count, 6);
    }

    // Read back and written again: the same bytes.
    TView_list copy;
    // Importing into an empty page and exporting again must reproduce the file, which shows that
    // no field is lost or changed on the way.
    ASSERT_TRUE(copy.import_items(file("three.vwi"), view_import_position::bottom));
    EXPECT_EQ(copy.element(1)->comment, QStringLiteral("second"));
    ASSERT_TRUE(copy.export_items(file("again.vwi")));
    EXPECT_EQ(file_bytes(file("again.vwi")), bytes);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(view_items_file, a_younger_unknown_or_damaged_file_leaves_the_page_unchanged)
{
    TView_list source;
    add_named(source, {"i1", "i2"});
    ASSERT_TRUE(source.export_items(file("two.vwi")));
    const QByteArray bytes = file_bytes(file("two.vwi"));

    QByteArray younger = bytes;
    const float next = 5.25f;
    // The file begins with its generation as a four-byte float. 5.25 lies above the program's own,
    // so the file counts as younger.
    memcpy(younger.data(), &next, 4);
    QByteArray unknown = bytes;
    // The last type name is spoilt, so the first element has already been read when the failure
    // comes. The page must stay unchanged even then, unlike a page load, which keeps the elements
    // read so far.
    unknown.replace(unknown.lastIndexOf("Rectangle"), 9, "Rectangel");
    QByteArray too_many = bytes;
    // The low byte of the count becomes 64 while two elements follow, so reading runs into the end
    // of the file.
    too_many[4] = char(0x40);
    // An empty message means that some message must appear, whatever its words. The last two files
    // are cut one byte before the end and inside the generation itself.
    const struct {
        QByteArray bytes;
        QString message;
    } cases[] = {
        {younger, QStringLiteral("Error: Object version in file younger than program version!")},
        {unknown, QStringLiteral("View controller warning: Object of type Rectangel could not be created!")},
        {too_many, QString()},
        {bytes.left(bytes.size() - 1), QString()},
        {bytes.left(3), QString()},
    };
    for (const auto& c : cases) {
        QFile out(file("bad.vwi"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        // Closing writes out what is still buffered, so the import sees the whole damaged file.
        out.close();
        scripted_dialogs().clear();
        TView_list page;
        add_named(page, {"p"});
        EXPECT_FALSE(page.import_items(file("bad.vwi"), view_import_position::top));
        EXPECT_EQ(names_of(page), QStringList{"p"});
        ASSERT_FALSE(scripted_dialogs().messages().isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(scripted_dialogs().messages().first(), c.message);
        }
    }
    // The younger file is refused alone; the others also name the failure.
    EXPECT_FALSE(TView_list().import_items(file("missing.vwi"), view_import_position::bottom));
}

TEST_F(view_items_file, duplicating_appends_a_copy_and_removes_the_transfer_file)
{
    TView_list page;
    add_named(page, {"a", "b"});
    page.element(0)->left = 1234;
    // Row 1 is the first element, so "a" is the one to be copied.
    page.grid_row = 1;
    // The duplication goes through a file, so the program's folders have to exist first. The
    // listing taken next is compared with one taken afterwards to show that nothing is left
    // behind.
    ASSERT_TRUE(create_startup_folders());
    const QStringList before = QDir(application_directory()).entryList(QDir::Files);
    page.duplicate_item();
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty()) << scripted_dialogs().messages().join('|').toStdString();
    // An ASSERT, because the lines below reach for the element at index 2.
    ASSERT_EQ(names_of(page), (QStringList{"a", "b", "a"}));
    EXPECT_EQ(page.element(2)->left, 1234);
    EXPECT_NE(page.element(2), page.element(0));
    // The selection moves on to the copy, which is the third element and so stands in row 3.
    EXPECT_EQ(page.grid_row, 3);
    EXPECT_EQ(QDir(application_directory()).entryList(QDir::Files), before);

    // The transfer file holds an int32 count.
    ASSERT_TRUE(page.export_item(1, file("one.tmp")));
    // Behind the four bytes of the generation the count takes four bytes here, against two in an
    // exported items file, so the two kinds of file are not interchangeable.
    EXPECT_EQ(file_bytes(file("one.tmp")).mid(4, 4), QByteArray::fromHex("01000000"));
}

TEST_F(view_page, grid_cells_show_and_take_the_element_columns)
{
    TView_list page;
    add_named(page, {"a"});
    EXPECT_EQ(page.column_name(1), QStringLiteral("Name"));
    EXPECT_EQ(page.column_name(7), QStringLiteral("Type"));
    EXPECT_EQ(page.column_name(8), QString());
    // cell_name takes the row first and then the column, with row 1 as the first element. Row 2
    // has no element and gives an empty text.
    EXPECT_EQ(page.cell_name(1, 7), QStringLiteral("Rectangle"));
    EXPECT_EQ(page.cell_name(2, 1), QString());
    page.data_changed = false;
    // The grid's edit call takes the column first, so 2, 1 is the second column of the first
    // element. A decimal comma does not make a number: the cell keeps its value and the page does
    // not count as changed.
    page.gridSetEditText(2, 1, QStringLiteral("12,5"));
    EXPECT_FALSE(page.data_changed);
    page.gridSetEditText(2, 1, QStringLiteral("12.5"));
    EXPECT_TRUE(page.data_changed);
    EXPECT_EQ(page.cell_name(1, 2), QStringLiteral("12.5"));
    // The table shows percent and the element stores hundredths of a percent, so 12.5 becomes
    // 1250.
    EXPECT_EQ(page.element(0)->left, 1250);
}

// An element added with the window's "New" keeps the place it is made with where that is free, else
// takes the first free place of the page, top to bottom and left to right, smaller where its own
// size finds none; the others keep their frames.
TEST_F(view_page, a_new_element_takes_free_room_and_leaves_the_others_in_place)
{
    // Positions and sizes are in hundredths of a percent, so 10000 is the full width or height of
    // the page.
    struct frame {
        int32_t left, top, width, height;
        bool visible = true;
    };
    // The new element starts at 1000, 1000 with size 2000. With the top left quarter taken, the
    // first free place is 5000, 0. An element over the whole page counts as background and a
    // hidden one takes no room. In the smaller case the free strip is 1500 wide, too narrow for
    // 2000, so the element shrinks to 1000. On a full page it keeps its own place and a message
    // says so.
    const struct {
        const char* page;
        std::vector<frame> others;
        frame added;
        const char* message;
    } rows[] = {
        {"empty", {}, {1000, 1000, 2000, 2000}, nullptr},
        {"a quarter taken", {{0, 0, 5000, 5000}}, {5000, 0, 2000, 2000}, nullptr},
        {"a background and a corner", {{0, 0, 10000, 10000}, {0, 0, 2000, 2000}}, {2000, 0, 2000, 2000}, nullptr},
        {"a hidden element", {{0, 0, 10000, 5000, false}}, {1000, 1000, 2000, 2000}, nullptr},
        {"room only for a smaller one",
         {{0, 0, 8500, 10000}, {8500, 0, 1500, 4000}},
         {8500, 4000, 1000, 1000},
         nullptr},
        {"full",
         {{0, 0, 5000, 5000}, {5000, 0, 5000, 5000}, {0, 5000, 5000, 5000}, {5000, 5000, 5000, 5000}},
         {1000, 1000, 2000, 2000},
         "The page has no free room for the new element: it lies over others; move it or change its place in the "
         "element table."},
    };
    for (const auto& row : rows) {
        scripted_dialogs().clear();
        TView_list page;
        for (const frame& f : row.others) {
            generic_view& other = *page.create_element(QStringLiteral("Rectangle"));
            // The frame is set after creation, since create_element puts each rectangle at the
            // same starting place.
            std::tie(other.left, other.top, other.width, other.height) = std::tie(f.left, f.top, f.width, f.height);
            other.visible = f.visible;
        }
        page.show();
        page.Type_selection->setCurrentIndex(page.Type_selection->findText(QStringLiteral("Rectangle")));
        // The command is triggered instead of calling create_element, because the search for free
        // room belongs to the command and direct creation does not do it.
        page.New2->trigger();
        ASSERT_EQ(page.count(), int32_t(row.others.size() + 1)) << row.page;
        // New elements are appended, so the last one is the element to check and the ones before
        // it match the rows of the table by index.
        const generic_view& added = *page.element(page.count() - 1);
        EXPECT_EQ(std::tie(added.left, added.top, added.width, added.height),
                  std::tie(row.added.left, row.added.top, row.added.width, row.added.height))
            << row.page;
        for (size_t i = 0; i < row.others.size(); ++i) {
            const generic_view& other = *page.element(int32_t(i));
            const frame& f = row.others[i];
            EXPECT_EQ(std::tie(other.left, other.top, other.width, other.height),
                      std::tie(f.left, f.top, f.width, f.height))
                << row.page;
        }
        EXPECT_EQ(scripted_dialogs().messages(), row.message ? QStringList{row.message} : QStringList()) << row.page;
    }
    // Elements made by loads, drops and scripts keep the place they are made with.
    TView_list fresh;
    // A rectangle made alone on an empty page supplies the expected frame, so the comparison holds
    // whatever starting place the class has.
    const generic_view& made_alone = *fresh.create_element(QStringLiteral("Rectangle"));
    TView_list page;
    generic_view& other = *page.create_element(QStringLiteral("Rectangle"));
    // This frame covers the starting corner at 1000, 1000. The "New" command would move the
    // element to 5000, 0, whereas new_item must leave it where it was made.
    std::tie(other.left, other.top, other.width, other.height) = std::tuple(0, 0, 5000, 5000);
    page.new_item(QStringLiteral("Rectangle"));
    ASSERT_EQ(page.count(), 2);
    const generic_view& made = *page.element(1);
    EXPECT_EQ(std::tie(made.left, made.top, made.width, made.height),
              std::tie(made_alone.left, made_alone.top, made_alone.width, made_alone.height));
}

TEST_F(view_page, the_mode_dialog_repeats_until_both_dimensions_are_non_zero_numbers)
{
    TView_list page;
    page.scaling_mode = 2;
    // One entry for each time the dialog is expected: a text that is no number, a zero in the
    // second field, and a valid pair. A further showing would read past the end of the list.
    std::vector<std::pair<QString, QString>> typed{{"abc", "100"}, {"100", "0"}, {"160", "90"}};
    size_t shown = 0;
    bool opened_on_second = false;
    const modal_runner previous = install_modal_runner([&](QDialog& dialog) {
        auto& mode = dynamic_cast<Tview_mode_dialog&>(dialog);
        // The opening state is looked at in the first showing only, because this function itself
        // checks the other button afterwards. Mode 2 must open on "preserved".
        if (shown == 0)
            opened_on_second = mode.preserved_button->isChecked();
        mode.x_size_edit->setText(typed[shown].first);
        mode.y_size_edit->setText(typed[shown].second);
        mode.stretched_button->setChecked(true);
        mode.comments_check->setChecked(true);
        ++shown;
        dialog.done(QDialog::Accepted);
        return int(QDialog::Accepted);
    });
    page.edit_mode();
    // The runner is installed for the whole program and refers to local variables of this test, so
    // the earlier one is put back as soon as the dialog is done.
    install_modal_runner(previous);
    EXPECT_TRUE(opened_on_second);
    EXPECT_EQ(shown, 3u);
    EXPECT_EQ(scripted_dialogs().messages(), (QStringList{"abc could not be converted to a number. Try again!",
                                                          "Numbers must be different from 0. Try again!"}));
    // The "stretched" button stands for mode 0. It was checked in all three rounds, but the page
    // takes it over with the valid pair of sizes.
    EXPECT_EQ(page.scaling_mode, 0);
    EXPECT_EQ(page.x_size, 160.0f);
    EXPECT_FLOAT_EQ(page.aspect_ratio, 160.0f / 90.0f);
    EXPECT_EQ(page.draw_with_comments, 1);
}

TEST_F(view_page, the_password_is_asked_and_checked_exactly)
{
    TView_list page;
    // Answers are used up in the order they are queued, so each one is placed just before the call
    // that asks for it.
    scripted_dialogs().queue_text(QStringLiteral("Geheim"));
    page.edit_password();
    EXPECT_EQ(page.password, QStringLiteral("Geheim"));
    // Cancelling must keep the old password and not store an empty one.
    scripted_dialogs().queue_cancel();
    page.edit_password();
    EXPECT_EQ(page.password, QStringLiteral("Geheim"));
    // Differs from the stored password in the first letter's case alone, which is enough to be
    // refused.
    scripted_dialogs().queue_text(QStringLiteral("geheim"));
    EXPECT_FALSE(page.verify_password());
    scripted_dialogs().queue_text(QStringLiteral("Geheim"));
    EXPECT_TRUE(page.verify_password());
    // Two edits and two checks asked four times. Entry 0 is the first edit and entry 3 the last
    // check, so the log must be that long before it is indexed.
    ASSERT_GE(scripted_dialogs().log.size(), 4u);
    EXPECT_EQ(scripted_dialogs().log[0].caption, QStringLiteral("Password protection"));
    EXPECT_EQ(scripted_dialogs().log[3].text, QStringLiteral("This view is password protected. Enter password: "));
}

TEST_F(view_page, automation_formulas_are_taken_and_parsed)
{
    TView_list page;
    add_named(page, {"moving"});
    // The formulas apply to the element of the selected row, here the first and only one.
    page.grid_row = 1;
    const modal_runner previous = install_modal_runner([](QDialog& dialog) {
        auto& formulas = dynamic_cast<Tformel_dialog&>(dialog);
        EXPECT_EQ(formulas.windowTitle(), QStringLiteral("View automation settings"));
        formulas.left_edit->setText(QStringLiteral("50"));
        // This formula cannot be parsed. It raises the message and leaves the element without a
        // function for its top, but the text itself is kept, so the user can find and correct it
        // later.
        formulas.top_edit->setText(QStringLiteral("(("));
        dialog.done(QDialog::Accepted);
        return int(QDialog::Accepted);
    });
    page.edit_automation();
    install_modal_runner(previous);
    generic_view* moving = page.element(0);
    EXPECT_EQ(scripted_dialogs().messages(), QStringList{"Error processing the expression (("});
    EXPECT_TRUE(moving->left_func && !moving->top_func);
    EXPECT_EQ(moving->top_formula, QStringLiteral("(("));
    // The formula for the left edge gives 50 percent, stored as 5000. The top has no function, so
    // the step leaves it at the 1000 it was made with.
    page.process_automation_step(QDateTime(), 0, 0);
    EXPECT_EQ(moving->left, 5000);
    EXPECT_EQ(moving->top, 1000);
}

TEST_F(view_page, every_element_is_asked_before_an_object_goes)
{
    // Counts how often it is asked and gives the answer the test has set, so both the result and
    // the number of questions can be checked.
    struct refusing : generic_view {
        int asked = 0;
        bool answer = true;
        bool delete_ok(generic_keldo_object*) override
        {
            ++asked;
            return answer;
        }
    };
    // From here on the factory makes this class for "Rectangle", which is why the casts below
    // succeed.
    register_view_element_class(QStringLiteral("rectangle"), [] { return std::make_unique<refusing>(); });
    TView_list page;
    auto* first = dynamic_cast<refusing*>(page.create_element(QStringLiteral("Rectangle")));
    auto* second = dynamic_cast<refusing*>(page.create_element(QStringLiteral("Rectangle")));
    first->answer = false;
    EXPECT_FALSE(page.delete_ok(nullptr));
    // The first element has already refused, yet the second is asked too: the page must not stop
    // at the first "no", or later elements would not learn that the object is to go.
    EXPECT_EQ(second->asked, 1);
    first->answer = true;
    EXPECT_TRUE(page.delete_ok(nullptr));
}

}  // namespace

namespace {

TEST_F(view_items_file, the_window_commands_export_and_import_through_the_file_dialogs)
{
    TView_list page;
    add_named(page, {"a", "b"});
    // This list is longer than the element table and includes separators, so an index here is not
    // an index into that table.
    EXPECT_EQ(page.Type_selection->count(), 94);
    EXPECT_EQ(page.Type_selection->itemText(5), QStringLiteral("--------------------"));

    // The name is given without an ending, and the export adds ".vwi" to it, as the next check
    // shows.
    scripted_dialogs().queue_file(file("menu"));
    page.Exportitems1->trigger();
    EXPECT_TRUE(QFile::exists(file("menu.vwi")));
    scripted_dialogs().queue_file(file("menu.vwi"));
    page.Importitems_top->trigger();
    // The imported names equal those already there, so this shows that both elements arrived but
    // not on which side they were placed.
    EXPECT_EQ(names_of(page), (QStringList{"a", "b", "a", "b"}));
    // Each command opens one file dialog. The export comes first, so entry 1 is the import, which
    // has to ask for a file to open.
    ASSERT_EQ(scripted_dialogs().log.size(), 2u);
    EXPECT_EQ(scripted_dialogs().log[1].kind, QStringLiteral("open"));

    // The separator chosen in the new-element list is refused.
    scripted_dialogs().clear();
    // Index 5 is a separator line, which can be selected like an element type. The factory then
    // refuses its text as it does an unknown name, and the page keeps its four elements.
    page.Type_selection->setCurrentIndex(5);
    page.New_button->click();
    EXPECT_EQ(page.count(), 4);
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{"View controller warning: Object of type -------------------- could not be created!"});
}

}  // namespace
