// The base object of both models: creation, owner forwarding, fit-parameter levels, placing on the
// screen, the default report, tree entries, the drawing primitives and the view of the newer model.
#include "foundation/message_board.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/painter_drawing_target.h"
#include "objects/generic_keldo_object.h"
#include "objects/nv_generic_keldo_object.h"
#include "objects/object_ref.h"
#include "objects/report_window_service.h"
#include "objects/tests/quiet_report_window.h"
#include "test_support/recording_drawing_target.h"
#include "test_support/scripted_user_dialogs.h"

#include <QCoreApplication>
#include <QImage>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace generic_keldo_object_test {

// A workbook window that keeps its sheet names and the lines it was sent.
class test_report_window final : public quiet_report_window {
public:
    // One sheet exists from the start, so the active index 0 points at a real sheet before
    // anything is selected.
    QStringList sheets{QStringLiteral("Sheet1")};
    int active = 0;
    // While set, select_sheet fails even for a sheet that was just created, which is how
    // default_report drives write_report into its "not found" message.
    bool refuse_sheets = false;

    // Finds the sheet without regard to case, so "sheet1" selects "Sheet1". On failure the active
    // sheet stays as it was, and the caller learns of it from the returned false.
    bool select_sheet(const QString& sheet_name) override
    {
        for (int i = 0; i < sheets.size() && !refuse_sheets; ++i)
            if (sheets[i].compare(sheet_name, Qt::CaseInsensitive) == 0) {
                active = i;
                return true;
            }
        return false;
    }
    // Appends the sheet but does not activate it. A caller has to select it by name afterwards, as
    // write_report must have done for default_report to find index 1 active.
    void create_sheet(const QString& sheet_name) override { sheets << sheet_name; }
    // Indexes the list directly, so active must point at an existing sheet; the two name readers
    // below use value() and give an empty string for an index out of range.
    void rename_active_sheet(const QString& sheet_name) override { sheets[active] = sheet_name; }
    int active_sheet_index() const override { return active; }
    QString active_sheet_name() const override { return sheets.value(active); }
    QString first_sheet_name() const override { return sheets.value(0); }
};

// Installs the window as the process-wide one for its lifetime.
class installed_report_window {
public:
    // The member is fully constructed when the constructor body runs, so the global pointer refers
    // to a finished window.
    installed_report_window() { report_window = &window; }
    // Runs before the member window is destroyed, so the global does not dangle. It sets null and
    // not a former window, so two of these must not be alive in nested scopes.
    ~installed_report_window() { report_window = nullptr; }
    test_report_window window;
};

// The topmost owner of a model: answers deletion requests with a fixed answer and counts the
// questions and the view requests it gets.
class top_window final : public Tgeneric_keldo_object {
public:
    bool answer = false;
    int questions = 0;
    generic_keldo_object* asked_about = nullptr;
    int view_requests = 0;

    // Keeps the object of the latest question only, so a test reading asked_about has to know
    // which request came last.
    bool delete_ok(generic_keldo_object* the_object) override
    {
        ++questions;
        asked_about = the_object;
        return answer;
    }
    // Does not call the base, so a view request that climbs the owner chain ends here.
    void show_view() override { ++view_requests; }
};

class counting_nv final : public nv_generic_keldo_object {
public:
    using nv_generic_keldo_object::nv_generic_keldo_object;
    int view_requests = 0;
    void show_view() override
    {
        // Counted before the base is called, which then passes the request on to the owner;
        // without that call the chain would stop at this object.
        ++view_requests;
        nv_generic_keldo_object::show_view();
    }
};

// Checks the shared defaults through the common base for both models, then the defaults in which
// the models differ.
TEST(generic_keldo_object, creation_defaults_of_both_models)
{
    const Tgeneric_keldo_object form;
    const nv_generic_keldo_object plain(QStringLiteral("Sample"));
    // The casts give both pointers the one type that a braced list in a range-for needs.
    for (const generic_keldo_object* object : {static_cast<const generic_keldo_object*>(&form),
                                               static_cast<const generic_keldo_object*>(&plain)}) {
        EXPECT_EQ(object->type_spec.text(), QStringLiteral("Keldo object"));
        EXPECT_EQ(object->color_in_list, 0xFF00000Fu);
        EXPECT_FALSE(object->data_changed);
        EXPECT_FALSE(object->vis);
        EXPECT_EQ(object->required_object_generation, 1.0f);
        EXPECT_TRUE(object->fitparameter_by_level.empty());
        EXPECT_TRUE(object->online_help_link.isEmpty()) << "no help page until the object names one";
        // Colours keep red in the lowest byte: entry 2, 0x000000FF, is painted as qRgb(255, 0, 0)
        // in points_set_exactly_one_pixel, and 0x00FF0000 is blue.
        EXPECT_EQ(object->col_def[2], 0x000000FFu);
        EXPECT_EQ(object->col_def[4], 0x00FF0000u);
        EXPECT_EQ(object->col_def[9], 0x00646464u);
        EXPECT_EQ(object->col_def[10], 0x00C0C0C0u);
        EXPECT_EQ(object->col_def[11], 0u);
        // Index 32 is the highest one read here; colours_and_grey_levels shows that the pen setter
        // ignores 33.
        EXPECT_EQ(object->col_def[32], 0u);
    }
    EXPECT_TRUE(form.direct_plot_on_paint);
    EXPECT_TRUE(form.position_update);
    EXPECT_EQ(form.name(), QStringLiteral("Generic keldo object"));
    EXPECT_FALSE(plain.direct_plot_on_paint);
    EXPECT_EQ(plain.name(), QStringLiteral("Sample"));
    EXPECT_EQ(plain.borderstyle, border_style::sizeable);
    const QSize screen = screen_size();
    // A new object takes the middle of the screen at half its width and height. On a 1920 x 1080
    // screen that is left 480, top 270, width 960, height 540, by integer division.
    EXPECT_EQ(plain.object_geometry(),
              (window_geometry{screen.width() / 4, screen.height() / 4, screen.width() / 2, screen.height() / 2}));
    EXPECT_FALSE(plain.v_object);
    EXPECT_FALSE(plain.closing);
}

TEST(generic_keldo_object, both_root_names_are_reachable_from_the_common_base)
{
    Tgeneric_keldo_object form;
    nv_generic_keldo_object plain(QStringLiteral("Sample"));
    generic_keldo_object* objects[] = {&form, &plain};
    // The cast from the common base gives null for the wrong model, so code holding a base pointer
    // can use it to tell the two models apart.
    EXPECT_EQ(dynamic_cast<Tgeneric_keldo_object*>(objects[0]), &form);
    EXPECT_EQ(dynamic_cast<nv_generic_keldo_object*>(objects[0]), nullptr);
    EXPECT_EQ(dynamic_cast<nv_generic_keldo_object*>(objects[1]), &plain);
    EXPECT_EQ(dynamic_cast<Tgeneric_keldo_object*>(objects[1]), nullptr);
    EXPECT_EQ(objects[0]->object_window(), &form);
    // The newer model is not a window itself; its window is the separate view in v_object, so it
    // has none to return here.
    EXPECT_EQ(objects[1]->object_window(), nullptr);
}

// A handle reads its object while it lives and empty after, in both models, and an object made later
// at the same address is not taken for the old one.
TEST(generic_keldo_object, weak_handles_read_empty_once_their_object_is_destroyed)
{
    // An unset handle and one whose object was destroyed both read empty; went() tells them apart
    // and is true for the second kind alone.
    object_ref<nv_generic_keldo_object> never_set;
    EXPECT_FALSE(never_set);
    EXPECT_FALSE(never_set.went());

    auto plain = std::make_unique<counting_nv>(QStringLiteral("Sample"));
    auto form = std::make_unique<Tgeneric_keldo_object>();
    object_ref<nv_generic_keldo_object> to_plain = plain.get();
    object_ref<generic_keldo_object> to_form = form.get();
    EXPECT_EQ(to_plain.get(), plain.get());
    EXPECT_EQ(to_form->name(), QStringLiteral("Generic keldo object"));
    EXPECT_FALSE(to_plain.went());

    // Kept for the failure text further down. It is compared with another address but not
    // dereferenced, because the object is destroyed in the next line.
    nv_generic_keldo_object* const old_address = plain.get();
    plain.reset();
    form.reset();
    EXPECT_EQ(to_plain.get(), nullptr);
    EXPECT_TRUE(to_plain.went());
    EXPECT_EQ(to_form.get(), nullptr);

    // The allocator may hand the same block to the next object of the same size.
    auto successor = std::make_unique<counting_nv>(QStringLiteral("Successor"));
    // Has to be empty whichever address the successor got, so a handle cannot rest on comparing
    // addresses. The message says which of the two cases a failing run met.
    EXPECT_EQ(to_plain.get(), nullptr) << (successor.get() == old_address ? "same address" : "other address");
    to_plain = successor.get();
    EXPECT_EQ(to_plain.get(), successor.get());
    // Resetting puts the handle back into the state of one that was not set: went() is false
    // although the handle had held an object.
    to_plain.reset();
    EXPECT_FALSE(to_plain.went());
}

// A handle that found its object keeps reading it through other objects' destruction, and reads
// empty once its own object goes, read before or not, copied or not.
TEST(generic_keldo_object, weak_handles_follow_each_destruction_after_they_found_their_object)
{
    auto first = std::make_unique<counting_nv>(QStringLiteral("First"));
    auto second = std::make_unique<counting_nv>(QStringLiteral("Second"));
    object_ref<nv_generic_keldo_object> to_first = first.get();
    object_ref<nv_generic_keldo_object> to_second = second.get();
    // These reads come before any destruction on purpose: they make both handles find their
    // object, the state whose later behaviour is tested.
    ASSERT_EQ(to_first.get(), first.get());
    ASSERT_EQ(to_second.get(), second.get());
    const object_ref<nv_generic_keldo_object> copy_found = to_first;
    // Built from the raw pointer and not read until the object is gone, so its first get() already
    // has to notice the destruction.
    const object_ref<nv_generic_keldo_object> copy_unread(first.get());

    // An unrelated destruction must empty to_second and leave to_first and its copy reading the
    // first object.
    second.reset();
    EXPECT_EQ(to_second.get(), nullptr);
    EXPECT_TRUE(to_second.went());
    EXPECT_EQ(to_first.get(), first.get());
    EXPECT_EQ(copy_found.get(), first.get());

    first.reset();
    // Holds pointers to the handles, since an array of handles would test fresh copies made after
    // the destruction.
    const object_ref<nv_generic_keldo_object>* const handles[] = {&to_first, &copy_found, &copy_unread};
    for (const object_ref<nv_generic_keldo_object>* handle : handles) {
        EXPECT_EQ(handle->get(), nullptr);
        EXPECT_TRUE(handle->went());
    }
}

// Builds the chain item to list to top across both models and checks that the question reaches the
// top window, whose fixed answer comes back unchanged.
TEST(generic_keldo_object, deletion_requests_climb_to_the_topmost_owner)
{
    // Declared first so that it is destroyed last: form is its Qt child on the stack and must
    // detach itself before the parent deletes its children.
    top_window top;
    // A new-model list owned by the top window, a new-model item owned by the list.
    nv_generic_keldo_object list(QStringLiteral("List"));
    list.owner = &top;
    nv_generic_keldo_object item(QStringLiteral("Item"));
    item.owner = &list;
    // An old-model object owned by the top window.
    Tgeneric_keldo_object form(&top);

    for (const bool answer : {false, true}) {
        top.answer = answer;
        top.questions = 0;
        EXPECT_EQ(item.can_this_object_be_deleted(&item), answer);
        EXPECT_EQ(form.can_this_object_be_deleted(&form), answer);
        // One question for each of the two requests: the list in the middle passes the item's
        // request on without a second question to the top window.
        EXPECT_EQ(top.questions, 2);
    }
    // The form's request was the later one in the loop, so it has replaced the item here.
    EXPECT_EQ(top.asked_about, &form);

    // Without owner the object answers itself: the base lets every object go.
    nv_generic_keldo_object lone(QStringLiteral("Lone"));
    Tgeneric_keldo_object lone_form;
    // The object asked about need not belong to the object that answers. The item's own chain to
    // the top window plays no part, so the count below stays at 2.
    EXPECT_TRUE(lone.can_this_object_be_deleted(&item));
    EXPECT_TRUE(lone_form.can_this_object_be_deleted(&item));
    EXPECT_EQ(top.questions, 2);
}

TEST(generic_keldo_object, view_requests_reach_the_form_owner_and_the_non_visual_owner)
{
    top_window top;
    counting_nv plain_owner(QStringLiteral("Owner"));
    Tgeneric_keldo_object form(&top);
    // A form has two ways upwards, its parent window and owner_object. One request has to reach
    // both, once each.
    form.owner_object = &plain_owner;
    form.show_view();
    EXPECT_EQ(top.view_requests, 1);
    EXPECT_EQ(plain_owner.view_requests, 1);

    // A new-model object forwards to its owner of either model.
    nv_generic_keldo_object item(QStringLiteral("Item"));
    item.owner = &plain_owner;
    // Linked only now. With this link during the form's request, plain_owner would have passed it
    // on and the top window would have counted 2 there instead of 1.
    plain_owner.owner = &top;
    item.show_view();
    EXPECT_EQ(plain_owner.view_requests, 2);
    EXPECT_EQ(top.view_requests, 2);
}

TEST(generic_keldo_object, fit_parameter_levels)
{
    nv_generic_keldo_object object(QStringLiteral("Layer"));
    // Levels count from 1 and are stored at level - 1. Adding to level 3 of an empty table
    // therefore grows it to three entries and leaves the first two empty.
    object.add_fitparameter_by_level(3, QStringLiteral("thickness"));
    ASSERT_EQ(object.fitparameter_by_level.size(), 3u);
    EXPECT_TRUE(object.fitparameter_by_level[0].empty());
    EXPECT_TRUE(object.fitparameter_by_level[1].empty());
    EXPECT_EQ(object.fitparameter_by_level[2], std::vector<QString>{QStringLiteral("thickness")});

    object.add_fitparameter_by_level(1, QStringLiteral("a"));
    object.add_fitparameter_by_level(1, QStringLiteral("b"));
    // Levels below 1 have no slot, since level 0 would mean index -1. They are dropped without
    // changing the size of the table.
    object.add_fitparameter_by_level(0, QStringLiteral("ignored"));
    object.add_fitparameter_by_level(-2, QStringLiteral("ignored"));
    EXPECT_EQ(object.fitparameter_by_level[0], (std::vector<QString>{QStringLiteral("a"), QStringLiteral("b")}));
    ASSERT_EQ(object.fitparameter_by_level.size(), 3u);

    const auto before = object.fitparameter_by_level;
    // Clearing level 5 of three levels, or level 0, must neither grow the table nor touch its
    // entries, which the comparison with the copy shows.
    object.fitparameters_by_level_clear_level(5);
    object.fitparameters_by_level_clear_level(0);
    EXPECT_EQ(object.fitparameter_by_level, before);
    // Clearing empties the slot but does not remove it; otherwise "thickness" would slip from
    // level 3 to level 2.
    object.fitparameters_by_level_clear_level(1);
    EXPECT_TRUE(object.fitparameter_by_level[0].empty());
    EXPECT_EQ(object.fitparameter_by_level[2].size(), 1u);
}

TEST(generic_keldo_object, keeping_a_window_on_the_screen)
{
    struct case_ {
        window_geometry given;
        window_geometry expected;
    };
    const QSize screen(1920, 1080);
    // On this screen a left edge up to 1900 stays and 1901 goes back to 192, a tenth of the width.
    // A top up to 1000 stays and 1001 becomes 1000. Negative edges become 1 while 0 is kept, and
    // the size is not changed.
    const case_ cases[] = {
        {{3000, 100, 400, 300}, {192, 100, 400, 300}},
        {{100, -5, 400, 300}, {100, 1, 400, 300}},
        {{-20, -1, 400, 300}, {1, 1, 400, 300}},
        {{1900, 1000, 400, 300}, {1900, 1000, 400, 300}},
        {{1901, 1001, 400, 300}, {192, 1000, 400, 300}},
        {{0, 0, 400, 300}, {0, 0, 400, 300}},
    };
    for (const case_& c : cases) {
        // Worked on as a copy because keep_on_screen changes its argument in place, and the given
        // values are still needed for the failure text.
        window_geometry geometry = c.given;
        keep_on_screen(geometry, screen);
        EXPECT_EQ(geometry, c.expected) << c.given.left << " " << c.given.top;
    }
}

TEST(generic_keldo_object, check_position_on_screen_acts_on_the_window_or_the_fields)
{
    Tgeneric_keldo_object form;
    create_message_board();
    message_board->clear();
    // With this flag on, a position check writes the geometry it was given to the board. The board
    // lines below therefore hold -20 and -7, not the corrected 1 and 1.
    debug_info_in_message_board = true;
    nv_generic_keldo_object plain(QStringLiteral("Plain"));
    plain.set_object_geometry({-20, -7, 300, 200});
    plain.check_position_on_screen();
    EXPECT_EQ(plain.object_geometry(), (window_geometry{1, 1, 300, 200}));

    form.set_object_geometry({-20, 30, 320, 240});
    form.check_position_on_screen();
    EXPECT_EQ(form.object_geometry(), (window_geometry{1, 30, 320, 240}));
    // In the older model the geometry is that of the window itself, so the correction shows in the
    // widget's position as well.
    EXPECT_EQ(form.pos(), QPoint(1, 30));
    // A global flag, switched off again before the board is destroyed so that later tests do not
    // report to a board that is gone.
    debug_info_in_message_board = false;
    EXPECT_EQ(message_board->lines(), (QStringList{"-20 -7 300 200", "-20 30 320 240"}));
    destroy_message_board();
}

TEST(generic_keldo_object, default_report)
{
    installed_report_window installed;
    test_report_window& window = installed.window;
    nv_generic_keldo_object object(QStringLiteral("Glass"));
    object.type_spec = QStringLiteral("Material");

    // Level 2 creates and selects the sheet but writes no lines; level 1 in the next call adds the
    // text.
    object.write_report(&window, 2);
    EXPECT_EQ(window.sheets, (QStringList{"Sheet1", "Object info"}));
    EXPECT_EQ(window.active, 1);
    EXPECT_TRUE(window.lines.isEmpty());

    // The sheet exists by now and is found by its name, so the number of sheets stays at 2.
    object.write_report(&window, 1);
    EXPECT_EQ(window.sheets.size(), 2);
    EXPECT_EQ(window.lines, (QStringList{"_____ KELDO object report _____", "", "Name: Glass", "Type: Material"}));
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());

    // From here a sheet cannot be selected, and the second call has no window. Both end in the
    // same message, and neither writes a line.
    window.refuse_sheets = true;
    window.lines.clear();
    object.write_report(&window, 1);
    object.write_report(nullptr, 1);
    EXPECT_TRUE(window.lines.isEmpty());
    EXPECT_EQ(scripted_dialogs().messages(),
              (QStringList{"Worksheet Object info not found", "Worksheet Object info not found"}));
}

TEST(generic_keldo_object, workbook_page_named_after_the_object)
{
    installed_report_window installed;
    Tgeneric_keldo_object form;
    form.change_name(QStringLiteral("Substrate"));
    form.export_data_to_workbook();
    // The second export finds the page named "Substrate" and adds no other.
    form.export_data_to_workbook();
    // Differs from the existing "Sheet1" in case alone. The lookup ignores case, so no page is
    // added for this object.
    nv_generic_keldo_object plain(QStringLiteral("sheet1"));
    plain.generate_workbook_page();
    EXPECT_EQ(installed.window.sheets, (QStringList{"Sheet1", "Substrate"}));
}

TEST(generic_keldo_object, tree_entries)
{
    QTreeWidget tree;
    // The tree owns this item and the nodes below it, so the test does not delete them.
    auto* root = new QTreeWidgetItem(&tree, QStringList{"Model"});
    auto form = std::make_unique<Tgeneric_keldo_object>();
    form->change_name(QStringLiteral("Main"));
    nv_generic_keldo_object plain(QStringLiteral("Plain"));

    use_treeview = false;
    form->create_treeview_item(root);
    EXPECT_EQ(form->my_tree_node, nullptr);
    use_treeview = true;
    // An item that belongs to no tree widget gets no child either, even with the tree view
    // switched on.
    QTreeWidgetItem detached;
    form->create_treeview_item(&detached);
    EXPECT_EQ(form->my_tree_node, nullptr);

    form->create_treeview_item(root);
    plain.create_treeview_item(root);
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Main"));
    EXPECT_EQ(object_of_tree_node(root->child(0)), form.get());
    EXPECT_EQ(object_of_tree_node(root->child(1)), &plain);
    EXPECT_EQ(object_of_tree_node(root), nullptr);

    // Renaming has to reach every place that shows the name: the node in both models and also the
    // window title of the older one.
    form->change_name(QStringLiteral("Renamed"));
    plain.change_name(QStringLiteral("Other"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Renamed"));
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Renamed"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("Other"));

    // A node that outlives its object carries none.
    QTreeWidgetItem* const node = form->my_tree_node;
    form.reset();
    EXPECT_EQ(object_of_tree_node(node), nullptr);
}

// Page millimetres map one to one onto pixels, y pointing up from the bottom at 210.
class drawing_primitives : public testing::Test {
protected:
    void SetUp() override
    {
        // Page and pixel extents are equal, so a page point (x, y) lands on pixel (x, 210 - y);
        // page y 100 becomes 110. The expected points below are derived this way.
        pagewidth = 297;
        pageheight = 210;
        pixel_maxx = 297;
        pixel_maxy = 210;
        pixel_offset_x = 0;
        pixel_offset_y = 0;
    }
    // The page and pixel sizes are globals, so they are put back for the tests that follow.
    void TearDown() override { initialize_drawing_globals(); }

    // Relies on the order of the enumerators: entries whose kind comes before line are left out,
    // and the ones from line onwards are returned in the order they were drawn.
    std::vector<recorded_primitive> shapes() const
    {
        std::vector<recorded_primitive> result;
        for (const recorded_primitive& entry : canvas.log)
            if (entry.what >= recorded_primitive::kind::line)
                result.push_back(entry);
        return result;
    }

    nv_generic_keldo_object object{QStringLiteral("Drawing")};
    recording_drawing_target canvas;
};

TEST_F(drawing_primitives, filled_polygons_only_of_three_four_or_sixteen_points)
{
    std::array<float, 16> x{};
    std::array<float, 16> y{};
    for (size_t i = 0; i < x.size(); ++i) {
        // 0.3926991 is a sixteenth of a full turn. Point 0 lies at (150, 100) and becomes pixel
        // (150, 110); point 4, a quarter turn on, lies at (100, 150) and becomes (100, 60).
        x[i] = 100.0f + 50.0f * std::cos(float(i) * 0.3926991f);
        y[i] = 100.0f + 50.0f * std::sin(float(i) * 0.3926991f);
    }
    // Other counts than 3, 4 and 16 must leave the whole log empty, so the count is checked before
    // anything reaches the canvas.
    for (const int32_t n : {0, 2, 5, 8, 15, 17})
        object.Q99_filled_poly_many(canvas, x, y, n, 2, 3, brush_style::solid);
    EXPECT_TRUE(canvas.log.empty());
    // More points than the arrays hold.
    object.Q99_filled_poly_many(canvas, std::span(x).first(3), y, 4, 2, 3, brush_style::solid);
    EXPECT_TRUE(canvas.log.empty());

    // The last two numbers are indices into col_def: 2 gives the outline 0x000000FF and 3 the fill
    // 0x0000FF00.
    object.Q99_filled_poly_many(canvas, x, y, 16, 2, 3, brush_style::solid);
    auto drawn = shapes();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].what, recorded_primitive::kind::polygon);
    ASSERT_EQ(drawn[0].points.size(), 16);
    EXPECT_EQ(drawn[0].points[0], QPoint(150, 110));
    EXPECT_EQ(drawn[0].points[4], QPoint(100, 60));
    EXPECT_EQ(drawn[0].pen.color, 0x000000FFu);
    EXPECT_EQ(drawn[0].brush, (logical_brush{false, 0x0000FF00}));

    // Emptied so that the two shapes expected below are the ones drawn from here on.
    canvas.clear();
    object.Q99_filled_poly_many(canvas, x, y, 3, 4, 5, brush_style::clear);
    // Four corners given as x, y pairs. The y values 20 and 40 become 190 and 170, and the order
    // of the corners is kept.
    object.Q99_filled_poly4(canvas, 10, 20, 30, 20, 30, 40, 10, 40, 6, 7, brush_style::solid);
    drawn = shapes();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].points.size(), 3);
    EXPECT_TRUE(drawn[0].brush.hollow);
    EXPECT_EQ(drawn[1].points, QPolygon(QList<QPoint>{{10, 190}, {30, 190}, {30, 170}, {10, 170}}));
    EXPECT_EQ(drawn[1].pen.color, 0x00FFFF00u);
    EXPECT_EQ(drawn[1].brush, (logical_brush{false, 0x00FF00FF}));
}

TEST_F(drawing_primitives, colours_and_grey_levels)
{
    // A grey level is repeated in all three colour bytes: 100 is 0x64, so the colour is
    // 0x00646464.
    object.Q99_set_pen_grey(canvas, 100);
    EXPECT_EQ(canvas.pen().color, 0x00646464u);
    // Levels and indices out of range leave the pen as it was, so the four calls here still show
    // the grey set before them.
    object.Q99_set_pen_grey(canvas, 300);
    object.Q99_set_pen_grey(canvas, -1);
    object.Q99_set_pen_color(canvas, 33);
    object.Q99_set_pen_color(canvas, -1);
    EXPECT_EQ(canvas.pen().color, 0x00646464u);

    // Starts hollow to show the difference between the setters: the colour setter changes the
    // colour and keeps the brush hollow, while the grey setter also makes it solid.
    canvas.select_brush(hollow_brush);
    object.Q99_set_brush_color(canvas, 2);
    EXPECT_EQ(canvas.brush(), (logical_brush{true, 0x000000FF}));
    object.Q99_set_brush_grey(canvas, 255);
    EXPECT_EQ(canvas.brush(), (logical_brush{false, 0x00FFFFFF}));
    // One above the highest level 255, so the brush is left as it was.
    object.Q99_set_brush_grey(canvas, 256);
    EXPECT_EQ(canvas.brush(), (logical_brush{false, 0x00FFFFFF}));

    // The colour table belongs to the object and can be changed; the line drawn next takes the new
    // entry.
    object.col_def[20] = 0x00102030;
    // Start: 210 - 20.6 = 189.4 becomes 189. End: x 100.5 becomes 100, and 210 - 52.5 = 157.5
    // becomes 158.
    object.Q99_line(canvas, 10.4f, 20.6f, 100.5f, 52.5f, 20);
    // Grey 128 is 0x80 in each colour byte and serves for outline and fill alike. Page y 10 and 30
    // become 200 and 180, and the recorded rectangle begins with the upper left corner.
    object.Q99_filled_grey_box(canvas, 10, 10, 20, 30, 128);
    const auto drawn = shapes();
    ASSERT_EQ(drawn.size(), 2u);
    // Ties round to even.
    EXPECT_EQ(drawn[0].points, QPolygon(QList<QPoint>{{10, 189}, {100, 158}}));
    EXPECT_EQ(drawn[0].pen.color, 0x00102030u);
    EXPECT_EQ(drawn[1].what, recorded_primitive::kind::rectangle);
    EXPECT_EQ(drawn[1].points, QPolygon(QList<QPoint>{{10, 180}, {20, 200}}));
    EXPECT_EQ(drawn[1].pen.color, 0x00808080u);
    EXPECT_EQ(drawn[1].brush, (logical_brush{false, 0x00808080}));
}

TEST_F(drawing_primitives, frames_and_circles)
{
    // Drawn as four separate lines from (10, 200) around and back, so the inside of the frame is
    // not filled.
    object.Q99_frame_box(canvas, 10, 10, 50, 30, 2);
    // A radius of 9.5 around pixel (100, 110) ends as a box of 10 pixels each way, from (90, 100)
    // to (110, 120).
    object.Q99_circle(canvas, 100, 100, 9.5f, 3, 4, brush_style::solid);
    // The second point lies on the circle: the offsets 3 and 4 give the radius 5, hence the box
    // from (95, 105) to (105, 115).
    object.Q99_circle_2_points(canvas, 100, 100, 103, 104, 5, 6, brush_style::clear);
    const auto drawn = shapes();
    ASSERT_EQ(drawn.size(), 6u);
    const QPolygon frame[] = {{QPoint(10, 200), QPoint(50, 200)},
                              {QPoint(50, 200), QPoint(50, 180)},
                              {QPoint(50, 180), QPoint(10, 180)},
                              {QPoint(10, 180), QPoint(10, 200)}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(drawn[size_t(i)].what, recorded_primitive::kind::line);
        EXPECT_EQ(drawn[size_t(i)].points, frame[i]);
    }
    EXPECT_EQ(drawn[4].what, recorded_primitive::kind::ellipse);
    EXPECT_EQ(drawn[4].points, QPolygon(QList<QPoint>{{90, 100}, {110, 120}}));
    EXPECT_EQ(drawn[4].pen.color, 0x0000FF00u);
    EXPECT_EQ(drawn[4].brush, (logical_brush{false, 0x00FF0000}));
    EXPECT_EQ(drawn[5].points, QPolygon(QList<QPoint>{{95, 105}, {105, 115}}));
    EXPECT_TRUE(drawn[5].brush.hollow);
}

TEST_F(drawing_primitives, points_set_exactly_one_pixel)
{
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // Lives in its own block so that painting has ended before the pixels of the picture are
        // read.
        painter_drawing_target target(picture);
        ASSERT_TRUE(target.is_active());
        // Selected beforehand to show that setting points leaves the caller's brush alone. The pen
        // ends at colour entry 2, not at the colour of the RGB point.
        target.select_brush({true, 0x00123456});
        object.Q99_point(target, 10, 200, 2);
        object.Q99_point_RGB(target, 20, 195, 0x00FF0000);
        EXPECT_EQ(target.pen().color, 0x000000FFu);
        EXPECT_EQ(target.brush(), (logical_brush{true, 0x00123456}));
    }
    int coloured = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            coloured += picture.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_EQ(coloured, 2);
    EXPECT_EQ(picture.pixel(10, 10), qRgb(255, 0, 0));
    // Page (20, 195) is pixel (20, 15). The colour 0x00FF0000 has its value in the blue byte, so
    // the pixel is blue.
    EXPECT_EQ(picture.pixel(20, 15), qRgb(0, 0, 255));
}

TEST(generic_keldo_object, default_drawing_of_the_newer_model)
{
    nv_generic_keldo_object object(QStringLiteral("Drawn"));
    object.set_object_geometry({5, 6, 700, 800});
    recording_drawing_target canvas;
    logical_font font;
    // A negative height still steps the lines downwards: the distance is 12, so the five texts
    // start at y 1, 13, 25, 37 and 49.
    font.height = -12;
    canvas.select_font(font);
    object.do_plot(canvas);
    const auto texts = canvas.entries(recorded_primitive::kind::text);
    ASSERT_EQ(texts.size(), 5u);
    const QString expected[] = {"Drawn", "5", "6", "700", "800"};
    for (size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(texts[k].text, expected[k]);
        EXPECT_EQ(texts[k].points, QPolygon({QPoint(1, 1 + 12 * int(k))}));
    }
}

TEST(generic_keldo_object, view_of_the_newer_model)
{
    nv_generic_keldo_object object(QStringLiteral("Viewed"));
    object.set_object_geometry({40, 50, 320, 200});
    object.show();
    // A QPointer turns null when the window is deleted, which lets the test see the moment the
    // view is really gone.
    QPointer<Tv_generic_keldo_object> first = object.v_object;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->my_nv_object, &object);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Viewed"));
    EXPECT_EQ(first->size(), QSize(320, 200));
    EXPECT_TRUE(object.visible());
    // Showing an object that is already shown must keep the window it has and not build a second
    // one.
    object.show();
    EXPECT_EQ(object.v_object.data(), first.data());

    object.set_object_name(QStringLiteral("Renamed"));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Renamed"));

    // Stands for the user moving and resizing the window. hide() has to copy this geometry back
    // into the object, or the next show() would open at the old place.
    first->move(60, 70);
    first->resize(330, 210);
    object.hide();
    // The object lets go of its window at once, although the widget lives on until its posted
    // deletion is handled.
    EXPECT_FALSE(object.v_object);
    EXPECT_FALSE(object.visible());
    EXPECT_TRUE(object.v_object_can_be_deleted);
    EXPECT_EQ(object.object_geometry(), (window_geometry{60, 70, 330, 210}));
    // No event loop runs here, so a deletion posted by Qt would stay pending. This call carries it
    // out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);

    object.show();
    EXPECT_FALSE(object.v_object_can_be_deleted);
    ASSERT_TRUE(object.v_object);
    EXPECT_EQ(object.v_object->pos(), QPoint(60, 70));

    // A window closed by the user goes, and the object notices.
    object.v_object->close();
    // Closing also leaves the deletion to a posted event, so v_object is checked after that event
    // was handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(object.v_object);

    object.show();
    QPointer<Tv_generic_keldo_object> last = object.v_object;
    {
        // Destroyed at the end of the block while its view is open. The view must go with it at
        // once, since no posted events are handled before the check.
        nv_generic_keldo_object doomed(QStringLiteral("Doomed"));
        doomed.show();
        last = doomed.v_object;
    }
    EXPECT_FALSE(last);
}

TEST(generic_keldo_object, old_model_window_resources)
{
    Tgeneric_keldo_object form;
    form.show();
    EXPECT_TRUE(form.isVisible());
    form.free_resources();
    EXPECT_FALSE(form.isVisible());
    // The window was visible when its resources were freed, and restoring shows it again.
    form.restore_resources();
    EXPECT_TRUE(form.isVisible());
}

}  // namespace generic_keldo_object_test
