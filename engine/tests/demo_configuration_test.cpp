/*
 * Loads the shipped demonstration configuration into the main window and checks the model, its
 * curves and the ways a user reaches its objects. The fixture loads the file before each test, so
 * the tests start from three materials, one layer stack, two spectra and two fit parameters.
 * Dialogs are answered by a script shared through scripted_dialogs(): answers are queued before
 * the action that asks, and messages are read after it. Tests that change the model call
 * update_data() before they read results, and those that look at the page call update_plot() too.
 * Objects opened from the tree are tracked in the window's last_object, which several tests use to
 * see what is shown.
 */
#include "engine/tests/engine_window_fixture.h"

#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/final_number.h"
#include "fitting/final_number_list.h"
#include "fitting/generic_special_computation.h"
#include "fitting/special_computations_list.h"
#include "layers/layer.h"
#include "layers/layer_controller.h"
#include "layers/layer_stack_list.h"
#include "foundation/modal_dialog.h"
#include "materials/df_list.h"
#include "materials/df_model.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"
#include "foundation/plot/page_transform.h"
#include "test_support/menu_crawl.h"
#include "views/views_list.h"

#include <QColor>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include <cstring>
#include <functional>
#include <map>

// Taken from this file's own path: a header's __FILE__ may be relative to the build folder.
QString shipped_demo_path()
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../data/start.kq2"));
}

namespace {

// A configuration file without the caption in the window's base section: the generation and the
// 31-byte type name, then the caption as a stream string (byte count and UTF-16 text).
QByteArray without_caption(const QByteArray& file)
{
    // The caption's byte count starts at offset 35 and its text at 39. A caption of 10 characters
    // stores the count 20, and bytes 35 to 58 are left out of the result.
    constexpr qsizetype caption_at = 4 + 31;
    if (file.size() < caption_at + 4)
        return {};
    int32_t length = 0;
    // Copied rather than read through a pointer, since offset 35 is not aligned for a 32-bit
    // integer.
    std::memcpy(&length, file.constData() + caption_at, 4);
    // A negative count or one reaching past the end gives an empty result. Two empty results
    // compare equal, so a caller has to check for emptiness as well.
    if (length < 0 || caption_at + 4 + length > file.size())
        return {};
    return file.left(caption_at) + file.mid(caption_at + 4 + length);
}

// Adds the loaded demonstration to the engine window fixture. The accessors look their object up
// at each call, so they also follow a later load.
class demo_test : public engine_window_test {
protected:
    void SetUp() override
    {
        // The base fixture provides the window and has to run first.
        engine_window_test::SetUp();
        ASSERT_TRUE(window->load_old_configuration(shipped_demo_path()));
    }

    // Entry 0 is the halfspace above, so the film is entry 1. The cast to a reference throws
    // std::bad_cast if the entry is of another type.
    simple_layer& film() const { return dynamic_cast<simple_layer&>(*window->stacks->stack(0)->entry(1)); }
    // Index 0 is R and 1 is T; the index is not checked here.
    TSpectrum_simulation& spectrum(int32_t i) const { return *window->the_spectra->spectrum(i); }
};

TEST_F(demo_test, holds_the_model_and_saving_rewrites_the_loaded_bytes)
{
    EXPECT_EQ(window->the_df_list->count(), 3);
    EXPECT_EQ(window->stacks->stack(0)->name(), QStringLiteral("Standard"));
    EXPECT_EQ(window->stacks->stack(0)->count(), 4);
    ASSERT_EQ(window->the_spectra->count(), 2);
    EXPECT_EQ(spectrum(0).name(), QStringLiteral("R"));
    EXPECT_EQ(spectrum(1).name(), QStringLiteral("T"));
    // 300 nm to 2500 nm in steps of 10 nm gives (2500 - 300) / 10 + 1 = 221 points.
    EXPECT_EQ(spectrum(0).no_points, 221);
    EXPECT_EQ(window->fit_parameters->no_items(), 2);
    EXPECT_EQ(window->views->count(), 1);
    EXPECT_EQ(window->windowTitle(), application_name() + u' ' + shipped_demo_path());

    // Saved as the user-defined version 3.28, the generation it was written in.
    const QString copy = path(QStringLiteral("copy.kq2"));
    window->ObjectSaveDialog.take(copy);
    window->ObjectSaveDialog.filter_index = 4;
    // Saving with the user-defined filter asks for the version in a text dialog, so the answer has
    // to be waiting before save_configuration() is called.
    scripted_dialogs().queue_text(QStringLiteral("3.28"));
    ASSERT_TRUE(window->save_configuration());
    // The stored caption is the window's, which names the file loaded; everything else is as read.
    EXPECT_EQ(without_caption(file_bytes(copy)), without_caption(file_bytes(shipped_demo_path())));
    // Without this check two files that without_caption() cannot parse would count as equal.
    EXPECT_NE(without_caption(file_bytes(copy)), QByteArray());
}

// Files that File > Open refuses over the loaded demonstration: the model, its names and what Save
// writes stay as they were, and one message says in words what is wrong with the file.
TEST_F(demo_test, a_refused_file_leaves_the_loaded_configuration_as_it_was)
{
    const QByteArray demo = file_bytes(shipped_demo_path());
    // The rest stays a valid configuration, so the generation number in the first four bytes is
    // the one thing left to refuse.
    QByteArray younger = demo;
    const float generation_6 = 6.0f;
    std::memcpy(younger.data(), &generation_6, 4);
    // Object files of the demonstration's generation: the stack list, and a layer stack, whose head
    // stores the type name a configuration's head stores too.
    const auto object_file = [&demo](generic_keldo_object& object) {
        // The object is appended behind the four generation bytes borrowed from the demonstration,
        // so the head has a known generation and the refusal has to come from the object's type.
        QByteArray bytes = demo.left(4);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly | QIODevice::Append);
        object.store_config(buffer);
        return bytes;
    };
    const QByteArray stack_list = object_file(*window->stacks);
    const QByteArray stack = object_file(*window->stacks->stack(0));
    // The reader runs out of data exactly where the file ends, so the same number is expected as
    // the byte position in the message.
    const qsizetype cut = demo.size() / 2;
    // A message that begins with a space continues the file's name, and the loop then also looks
    // for the path in it. The generation message stands on its own.
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } refused[] = {
        {"notes.kq2", "Notes on the ITO samples of Tuesday.\n",
         QStringLiteral(" is not a \"KELDO configuration\" file.")},
        // Heads no generation ever had: the first letters of a text and of a table of numbers.
        {"run.kq2", "Run 1 of the ITO series\r\nmeasured on Tuesday\r\n",
         QStringLiteral(" is not a \"KELDO configuration\" file.")},
        {"table.kq2", "400,0.2500,0.7100\r\n410,0.2480,0.7130\r\n",
         QStringLiteral(" is not a \"KELDO configuration\" file.")},
        {"empty.kq2", {}, QStringLiteral(" is empty.")},
        {"cut.kq2", demo.left(cut), QStringLiteral(" is cut short at byte ") + QString::number(cut) + u'.'},
        {"younger.kq2", younger, QStringLiteral("You need object generation 6.00000 to read the file.")},
        {"stacks.kq2", stack_list, QStringLiteral(" is a \"Layer stack list\", not a \"KELDO configuration\".")},
        {"stack.kq2", stack, QStringLiteral(" is a \"Keldo object\", not a \"KELDO configuration\".")},
    };

    // An edit that is in no file: it would be lost if a refused file were answered by loading the
    // demonstration again from disk.
    window->sample_description_text = QStringLiteral("unsaved work");
    // The stream Save writes; the caption stored in it names the file saved last, which this save
    // changes.
    const auto saved_stream = [&] {
        const QString saved = path(QStringLiteral("saved.kq2"));
        window->ObjectSaveDialog.take(saved);
        window->ObjectSaveDialog.filter_index = 1;
        EXPECT_TRUE(window->save_configuration());
        // Puts the dialog's file name back, so that the check of it in the loop sees what File >
        // Open did and not this helper's own save.
        window->ObjectSaveDialog.take(shipped_demo_path());
        return without_caption(file_bytes(saved));
    };
    const QByteArray stream_before = saved_stream();
    // Read after the first save, because saving changes the caption. The later saves go to the
    // same path and leave it as it is.
    const QString title_before = window->windowTitle();
    const QString file_path_before = window->windowFilePath();
    QAction* open = menu_bar_item(*window, {QStringLiteral("&File"), QStringLiteral("&Open...")});
    ASSERT_NE(open, nullptr);

    for (const auto& each : refused) {
        SCOPED_TRACE(each.name);
        const QString file = path(QString::fromLatin1(each.name));
        write_file_bytes(file, each.bytes);
        // Cleared before the answer is queued, so the one message counted below belongs to this
        // file.
        scripted_dialogs().clear();
        scripted_dialogs().queue_file(file);
        open->trigger();

        // Fatal, since front() on an empty list is undefined.
        ASSERT_EQ(scripted_dialogs().messages().size(), 1) << scripted_dialogs().messages().join('|').toStdString();
        const QString message = scripted_dialogs().messages().front();
        EXPECT_TRUE(message.startsWith(QStringLiteral("Error"))) << message.toStdString();
        EXPECT_TRUE(message.contains(each.message)) << message.toStdString();
        if (each.message.startsWith(u' ')) {
            EXPECT_TRUE(message.contains(file));
        }
        EXPECT_EQ(window->the_df_list->count(), 3);
        EXPECT_EQ(window->stacks->count(), 1);
        EXPECT_EQ(window->stacks->stack(0)->count(), 4);
        EXPECT_EQ(window->the_spectra->count(), 2);
        EXPECT_EQ(window->fit_parameters->no_items(), 2);
        EXPECT_EQ(window->views->count(), 1);
        EXPECT_EQ(window->sample_description_text, QStringLiteral("unsaved work"));
        EXPECT_EQ(window->windowTitle(), title_before);
        EXPECT_EQ(window->windowFilePath(), file_path_before);
        // The dialog's file name must also return to the loaded configuration after the refused
        // choice.
        EXPECT_EQ(window->OpenDialog1.file_name, shipped_demo_path());
        EXPECT_EQ(window->ObjectSaveDialog.file_name, shipped_demo_path());
        // Comes last in the round because it saves. The byte comparison covers whatever the counts
        // above do not look at.
        EXPECT_EQ(saved_stream(), stream_before);
    }
}

// Reading the configuration in a running program builds none of its spectra's windows, nor those
// of their measured spectra, also where a refused file brings the configuration back; a spectrum
// shown then is built with its stack and settings.
TEST_F(demo_test, reading_builds_no_spectrum_window)
{
    const auto expect_unbuilt = [this] {
        // Delivers the posted events first, so that a window built late, from the event loop, is
        // caught as well.
        QCoreApplication::sendPostedEvents();
        for (int32_t i = 0; i < window->the_spectra->count(); ++i) {
            EXPECT_FALSE(spectrum(i).window_built()) << i;
            EXPECT_FALSE(spectrum(i).experiment->window_built()) << i;
        }
    };
    // The lists are polished long before, when the program's events are first processed: polishing a
    // widget polishes the windows it owns.
    QCoreApplication::sendPostedEvents();
    // Loads a second time, now that the lists are polished, which is the state of a running
    // program.
    ASSERT_TRUE(window->load_old_configuration(shipped_demo_path()));
    expect_unbuilt();
    const QByteArray demo = file_bytes(shipped_demo_path());
    const QString cut = path(QStringLiteral("cut.kq2"));
    write_file_bytes(cut, demo.left(demo.size() / 2));
    // A refused load has to restore the earlier configuration, and this restoring must not build
    // windows either.
    EXPECT_FALSE(window->load_old_configuration(cut));
    ASSERT_EQ(window->the_spectra->count(), 2);
    expect_unbuilt();

    TSpectrum_simulation& shown = spectrum(1);
    shown.show();
    // Fatal, because the editors read below are reached through pointers that need a built window.
    ASSERT_TRUE(shown.window_built());
    EXPECT_EQ(shown.head_panel.stack_name->text(), window->stacks->stack(0)->name());
    EXPECT_EQ(shown.head_panel.type_box->currentIndex(), shown.spectrum_type);
    EXPECT_EQ(shown.head_panel.angle_editor->text(), shown.angle_text);
    EXPECT_EQ(shown.formula_editor->text(), shown.formula());
    shown.hide();
}

TEST_F(demo_test, configuration_information_is_shown_on_the_object_info_sheet)
{
    Treport_window* book = engine_report_window();
    ASSERT_NE(book, nullptr);
    // Hidden first, so that its being visible afterwards is the doing of the menu item.
    book->hide();
    QAction* item = menu_bar_item(*window, {QStringLiteral("&Objects"), QStringLiteral("Configuration information")});
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(book->isVisible());
    EXPECT_EQ(book->active_sheet_name(), QStringLiteral("Object info"));
    QStringList lines;
    // Reading stops at two empty cells in a row, so single blank lines inside the report are kept.
    // Rows count from 1.
    for (int row = 1; !book->cell_is_empty(QStringLiteral("Object info"), row, 1) ||
                      !book->cell_is_empty(QStringLiteral("Object info"), row + 1, 1);
         ++row)
        lines.append(book->read_cell_text(QStringLiteral("Object info"), row, 1));
    for (const QString& expected :
         {QStringLiteral("_____ KELDO object report _____"), QStringLiteral("Name: ") + window->name(),
          QStringLiteral("   ") + demo_ito_name, QStringLiteral("   ") + demo_glass_name, QStringLiteral("   Standard"),
          QStringLiteral("   R"), QStringLiteral("   T")})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << " in " << lines.join('|').toStdString();
    // The report window does not belong to the fixture, so it is hidden again for the tests that
    // follow.
    book->hide();
}

TEST_F(demo_test, the_measured_data_are_the_model_at_85_nm)
{
    window->update_data();
    // At the thickness stored in the file the model is off the measured curves; this makes the
    // near-zero deviation below a real change.
    EXPECT_GT(window->fit_deviation(), 1e-6f);
    // Layer thicknesses are held in centimetres, so 85 nm becomes 85 * 1e-7 = 8.5e-6.
    film().thickness = demo_measured_ito_thickness_nm * 1e-7f;
    window->update_data();
    EXPECT_LT(window->fit_deviation(), 1e-9f);
}

TEST_F(demo_test, without_ito_the_glass_transmits_as_its_index_says)
{
    // With no thickness the film drops out of the optics, and the bare glass plate between its two
    // surfaces remains.
    film().thickness = 0.0f;
    window->update_data();
    float n = 0;
    ASSERT_TRUE(window->the_df_list->evaluate_string(demo_glass_name, QStringLiteral("n at 550 nm"), n));
    EXPECT_NEAR(n, demo_glass_index, 1e-6);
    // 300 nm to 2500 nm in steps of 10 nm: 550 nm is point 25.
    EXPECT_NEAR(spectrum(1).y_data[25], 2.0 * n / (n * n + 1.0), 1e-5);
}

TEST_F(demo_test, the_window_shows_both_curves_and_the_deviation)
{
    // The size is set before drawing, so the curves cover enough pixels to pass the count below.
    window->resize(900, 650);
    window->show();
    window->update_data();
    window->update_plot();
    EXPECT_EQ(window->deviation_string->text().size(), 10);
    EXPECT_FALSE(window->rating_label->text().isEmpty());
    const QImage picture = window->Image1->grab().toImage();
    // Count the saturated colours of the page: the curves of R and T, simulated and measured.
    std::map<int, int> pixels_of_hue;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor colour = picture.pixelColor(x, y);
            // White, grey and black have little or no saturation and fall out here, which also
            // keeps out their hue of -1. The others go into twelve bins of 30 degrees: a blue of
            // hue 240 counts in bin 8.
            if (colour.hsvSaturation() > 120 && colour.value() > 60)
                ++pixels_of_hue[colour.hsvHue() / 30];
        }
    // Bins of 40 pixels or fewer are passed over as stray colour. At least two must remain, since
    // curves of similar hue may share a bin and blended edges may fill further ones.
    int curves = 0;
    for (const auto& [hue, count] : pixels_of_hue)
        if (count > 40)
            ++curves;
    EXPECT_GE(curves, 2);
}

TEST_F(demo_test, right_click_opens_the_tree_and_a_click_on_the_stack_shows_its_window)
{
    window->resize(900, 650);
    window->show();
    window->update_plot();
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(50, 50), QPointF(50, 50), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    window->Image1MouseDown(right);
    ASSERT_TRUE(window->object_treeview->isVisible());
    EXPECT_FALSE(window->Image1->isVisible());
    QTreeWidgetItem* root = window->object_treeview->topLevelItem(0);
    QStringList texts;
    // A std::function, because the lambda has to call itself to go down the tree.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* node) {
        texts << node->text(0);
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(root);
    for (const char* name : {"Vacuum", "Glass", "ITO", "Standard", "R", "T"})
        EXPECT_TRUE(texts.contains(QLatin1String(name))) << name;

    Tlayer_controller& stack = *window->stacks->stack(0);
    // Taken before the stack is embedded, since a widget shown inside another loses its window
    // flags; they are compared once the stack has been replaced.
    const Qt::WindowFlags flags = stack.windowFlags();
    window->process_treeview_click(&stack);
    EXPECT_EQ(window->last_object, &stack);
    EXPECT_EQ(stack.parentWidget(), window->object_area);
    EXPECT_TRUE(stack.isVisible());
    EXPECT_EQ(window->Panel4->text(), QStringLiteral("Standard"));

    // Another object takes the place; the stack gets its window flags back.
    window->process_treeview_click(window->the_df_list.get());
    EXPECT_EQ(stack.windowFlags(), flags);
    EXPECT_FALSE(stack.isVisible());

    // Switches between tree and page: the right click has opened the tree, so this call closes it
    // and releases the embedded object.
    window->show_object_tree();
    EXPECT_FALSE(window->object_treeview->isVisible());
    EXPECT_TRUE(window->Image1->isVisible());
    EXPECT_EQ(window->last_object, nullptr);
    EXPECT_TRUE(window->the_df_list->windowFlags().testFlag(Qt::Window));
}

TEST_F(demo_test, a_fit_option_from_a_stack_reaches_the_newest_fit_parameter)
{
    Tlayer_controller& stack = *window->stacks->stack(0);
    const int32_t before = window->fit_parameters->no_fit_parameters();
    // The option text holds the variation mode and the two range limits: "2,10,200" becomes mode 2
    // with a range from 10 to 200.
    stack.generate_fit_parameters_of_subobject_by_level(1, 1, QStringLiteral("2,10,200"));
    // Fatal, because the newest parameter is taken from the end of the list, which without a new
    // one would be an old parameter.
    ASSERT_GT(window->fit_parameters->no_fit_parameters(), before);
    const fit_parameter& newest = *window->fit_parameters->items.back();
    EXPECT_EQ(newest.var_mode, 2);
    EXPECT_EQ(newest.range_min, 10.0f);
    EXPECT_EQ(newest.range_max, 200.0f);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST_F(demo_test, a_spectrum_from_the_tree_is_selected_in_its_list_and_redrawn)
{
    TSpectrum_simulation& second = *window->the_spectra->spectrum(1);
    // The selection starts on the first spectrum, so the change to row 2 is visible. Grid rows
    // count from 1, list indices from 0.
    ASSERT_EQ(window->the_spectra->grid_row, 1);
    // paint_mode is global; zeroing it first lets a nonzero value afterwards show that a redraw
    // was asked for.
    paint_mode = 0;
    window->process_treeview_click(&second);
    EXPECT_EQ(window->the_spectra->grid_row, 2);
    EXPECT_NE(paint_mode, 0);
    EXPECT_EQ(window->last_object, &second);

    // Back in its own window, the spectrum is the list's again.
    window->process_treeview_click(window->the_df_list.get());
    EXPECT_EQ(second.parentWidget(), window->the_spectra.get());
}

// The tablet panel's keys go to the object shown beside the tree; once that object is deleted
// they find none.
TEST_F(demo_test, the_tablet_keys_find_no_object_once_the_shown_one_is_deleted)
{
    window->show_object_tree();
    // One row behind the last material, so the new item ends up at the end of the list, where the
    // next lines look for it.
    window->the_df_list->grid_row = window->the_df_list->count() + 1;
    window->the_df_list->new_item(QStringLiteral("Imported dielectric function"));
    generic_keldo_object* added = window->the_df_list->item(window->the_df_list->count() - 1);
    window->process_treeview_click(added);
    ASSERT_EQ(window->last_object, added);

    // Row 4 stands for index 3, the material just added. Deleting any other would leave the shown
    // object alive and test nothing.
    window->the_df_list->grid_row = window->the_df_list->count();
    window->the_df_list->delete_item_no_question();
    ASSERT_EQ(window->the_df_list->count(), 3);
    for (const char* caption : {"Auto scale", "Restore graph", "F4", "F5"}) {
        QPushButton* key = nullptr;
        for (QPushButton* button : window->tablet_panel->findChildren<QPushButton*>())
            if (button->text() == QLatin1String(caption))
                key = button;
        ASSERT_NE(key, nullptr) << caption;
        // If last_object still pointed to the deleted material, the key would be sent to freed
        // memory.
        key->click();
        EXPECT_EQ(window->last_object, nullptr) << caption;
    }
}

TEST_F(demo_test, a_term_from_the_tree_opens_its_edit_dialog)
{
    QStringList shown;
    // Replaces the program-wide way of running modal dialogs: the title is noted and the dialog
    // rejected without waiting for a user. The former runner is returned.
    const modal_runner before = install_modal_runner([&shown](QDialog& dialog) {
        shown << dialog.windowTitle();
        return int(QDialog::Rejected);
    });
    auto& ito = dynamic_cast<nv_df_model&>(*window->the_df_list->item(2));
    window->process_treeview_click(ito.suscept_list->term(1));
    // Put back before the test ends, as the lambda refers to the local list of titles.
    install_modal_runner(before);
    EXPECT_EQ(shown, QStringList{QStringLiteral("Drude model")});
    // A term is edited in a dialog and not shown beside the tree, so no object is recorded as
    // shown.
    EXPECT_EQ(window->last_object, nullptr);
}

// A special computation that counts the openings of its edit dialog.
class tree_edited_computation : public generic_special_computation {
public:
    explicit tree_edited_computation(const QString& text, int& count) : count(count) { name.assign(text); }
    void edit() override { ++count; }
    // Refers to a local variable of the test, so edit() must not be called once the test body has
    // ended.
    int& count;
};

TEST_F(demo_test, a_special_computation_from_the_tree_opens_its_edit_dialog)
{
    int first = 0;
    int second = 0;
    nv_special_computations_list& list = *window->special_computations();
    list.items.push_back(std::make_unique<tree_edited_computation>(QStringLiteral("first"), first));
    list.items.push_back(std::make_unique<tree_edited_computation>(QStringLiteral("second"), second));
    // Items pushed straight into the list do not reach the tree by themselves; the nodes exist
    // after this call.
    window->update_object_tree();
    ASSERT_NE(list.my_tree_node, nullptr);
    ASSERT_EQ(list.my_tree_node->childCount(), 2);
    EXPECT_EQ(list.my_tree_node->child(1)->text(0), QStringLiteral("second"));

    // Opening the second node and not the first shows that a node is matched to its item by
    // position.
    window->open_tree_node(list.my_tree_node->child(1));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(window->last_object, nullptr);

    // A node under another list of plain items stands for nothing to open.
    window->final_numbers->append(std::make_unique<final_number>());
    window->update_object_tree();
    ASSERT_EQ(window->final_numbers->my_tree_node->childCount(), 1);
    window->open_tree_node(window->final_numbers->my_tree_node->child(0));
    // The sum is still the single opening from before, so the node under the final numbers was not
    // taken for a computation at the same index.
    EXPECT_EQ(first + second, 1);
}

// Records the drops the tree hands over.
class recording_drops_window : public TKELDO_98_main {
public:
    generic_keldo_object* source = nullptr;
    // Starts at a value that neither drag below delivers, so a call that never arrived shows up.
    int32_t index = -2;
    void process_dragdrop(generic_keldo_object* dropped, QObject*, int32_t, int32_t, const QString&, int32_t at) override
    {
        source = dropped;
        index = at;
    }
};

TEST_F(demo_test, a_tree_drag_hands_over_the_source_and_its_position)
{
    // The fixture's window is not of the recording class, so the test builds its own, which needs
    // FormCreate() before a configuration is loaded into it.
    recording_drops_window dropping;
    dropping.FormCreate();
    ASSERT_TRUE(dropping.load_old_configuration(shipped_demo_path()));
    dropping.update_object_tree();
    Tlayer_controller& stack = *dropping.stacks->stack(0);
    ASSERT_NE(stack.my_tree_node, nullptr);
    ASSERT_GE(stack.my_tree_node->childCount(), 3);
    // The current item decides what is dragged. A layer's node stands for its stack and the
    // layer's position, hence the stack and index 1.
    dropping.object_treeview->setCurrentItem(stack.my_tree_node->child(1));
    dropping.object_treeviewEndDrag(nullptr, 5, 6);
    EXPECT_EQ(dropping.source, &stack);
    EXPECT_EQ(dropping.index, 1);

    // A list's own node hands over the list itself, with index 0.
    dropping.object_treeview->setCurrentItem(dropping.the_df_list->my_tree_node);
    dropping.object_treeviewEndDrag(nullptr, 5, 6);
    EXPECT_EQ(dropping.source, dropping.the_df_list.get());
    EXPECT_EQ(dropping.index, 0);
}

TEST_F(demo_test, a_plain_click_goes_to_the_page_and_then_to_the_command_queue)
{
    window->resize(900, 650);
    window->show();
    window->update_plot();
    // A press reports the left button among those held down; the release below reports none, as
    // that is the state after it.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(400, 300), QPointF(400, 300), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    window->Image1MouseDown(press);
    EXPECT_TRUE(window->slider_action);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(400, 300), QPointF(400, 300), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    window->Image1MouseUp(release);
    EXPECT_FALSE(window->slider_action);
    // Whatever the click put into the command queue must have been used up by the time the release
    // returns.
    EXPECT_TRUE(window->view_command.isEmpty());
}

// A list opened from the tree is shown inside the main window, whose area becomes its parent: it
// still asks the model before its items go, so "Delete all" keeps what the spectra and the layers
// use, as it does in the list's own window.
TEST_F(demo_test, a_list_shown_inside_the_main_window_keeps_what_the_model_uses)
{
    window->resize(1000, 700);
    window->show();
    window->show_object_tree();
    struct list_case {
        const char* name;
        generic_keldo_object* list;
        // A function rather than a number, so the count is read from the live list both before and
        // after the attempt.
        std::function<int32_t()> items;
        const char* refusal;
    };
    const std::vector<list_case> cases = {
        {"layer stacks", window->stacks.get(), [this] { return window->stacks->count(); },
         "It is used by the spectrum R."},
        {"materials", window->the_df_list.get(), [this] { return window->the_df_list->count(); },
         "still used by a layer"},
    };
    for (const list_case& listed : cases) {
        SCOPED_TRACE(listed.name);
        window->process_treeview_click(listed.list);
        ASSERT_EQ(window->last_object, listed.list);
        const int32_t before = listed.items();
        // Listed anew in each round, as the items offered depend on the list that is shown.
        const std::vector<crawl_item> items = menu_crawler(*window, {}).items();
        const auto delete_all = std::find_if(items.begin(), items.end(),
                                             [](const crawl_item& item) { return item.path == QStringLiteral("Delete all"); });
        // Fatal, since the iterator is dereferenced when the item is triggered.
        ASSERT_NE(delete_all, items.end());
        scripted_dialogs().clear();
        menu_crawler crawler(*window, {});
        // Every question is answered with yes, so it is the model's refusal that keeps the items
        // and not a declined confirmation.
        const crawl_outcome outcome = crawler.trigger(*delete_all, crawl_answers::yes);
        EXPECT_TRUE(outcome.failures.isEmpty()) << qPrintable(outcome.failures.join(u'|'));
        EXPECT_EQ(listed.items(), before);
        EXPECT_TRUE(scripted_dialogs().messages().join(u'|').contains(QLatin1String(listed.refusal)))
            << qPrintable(scripted_dialogs().messages().join(u'|'));
        // A recomputation reads every object the spectra use: the sanitizers see a freed one.
        window->update_data();
        window->update_plot();
    }
    // Without a spectrum on it the stack still holds the film whose thickness is fitted.
    scripted_dialogs().clear();
    EXPECT_FALSE(window->fit_parameters->delete_ok(window->stacks->stack(0)));
    EXPECT_EQ(scripted_dialogs().messages(),
              QStringList{QStringLiteral("Object cannot be deleted - it is used by a fit parameter!")});
    EXPECT_TRUE(window->fit_parameters->delete_ok(window->stacks->stack(0)->entry(0)))
        << "the halfspace above is no fit parameter's target";
}

}  // namespace
