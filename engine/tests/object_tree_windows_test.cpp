#include "engine/tests/engine_window_fixture.h"
#include "engine/tests/work_configuration.h"

#include "engine/config_db_window.h"
#include "foundation/message_board.h"
#include "foundation/tree_node_window.h"
#include "materials/df_list.h"
#include "spectra/layer_absorption.h"
#include "spectra/local_absorption.h"
#include "spectra/pl_absorption_distribution.h"
#include "spectra/pl_internal_efficiency.h"
#include "spectra/pl_spectrum.h"
#include "spectra/spectra_list.h"
#include "spectra/spectrum_simulation.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace {

class object_tree_windows_test : public engine_window_test {
protected:
    void SetUp() override
    {
        engine_window_test::SetUp();
        database = &window->generate_sql_database_window();
        window->show_object_tree();
        ASSERT_FALSE(window->object_treeview->isHidden());
    }

    QTreeWidgetItem* node(const QString& text) const
    {
        const QList<QTreeWidgetItem*> found =
            window->object_treeview->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.size() == 1 ? found.front() : nullptr;
    }

    void click(QTreeWidgetItem* clicked) const { emit window->object_treeview->itemClicked(clicked, 0); }

    bool embedded(const QWidget& shown) const
    {
        return shown.parentWidget() == window->object_area && !shown.isWindow() && !shown.isHidden();
    }

    // The fit-parameter list opened from the tree of the shown, active main window: true when it is
    // shown inside the window.
    bool fit_parameters_shown_inside() const
    {
        window->show();
        QApplication::setActiveWindow(window.get());
        click(node(window->fit_parameters->name()));
        return embedded(*window->fit_parameters);
    }

    Tconfig_db_window* database = nullptr;
};

TEST_F(object_tree_windows_test, a_window_node_embeds_its_window_until_another_node_is_opened)
{
    Treport_window& book = *engine_report_window();
    QTreeWidgetItem* sql_node = node(QStringLiteral("SQL database connection"));
    QTreeWidgetItem* book_node = node(QStringLiteral("Workbook"));
    ASSERT_NE(sql_node, nullptr);
    ASSERT_NE(book_node, nullptr);
    QWidget* const database_parent = database->parentWidget();
    const Qt::WindowFlags database_flags = database->windowFlags();
    const Qt::WindowFlags book_flags = book.windowFlags();

    click(sql_node);
    EXPECT_TRUE(embedded(*database));
    EXPECT_EQ(window->Panel4->text(), QStringLiteral("SQL database connection"));
    EXPECT_EQ(window->last_window, database);
    EXPECT_EQ(window->last_object, nullptr);

    // The panel's own clicks show the last window again, in its place and with its caption.
    window->Panel4->clear();
    window->show_last_object();
    EXPECT_TRUE(embedded(*database));
    EXPECT_EQ(window->Panel4->text(), QStringLiteral("SQL database connection"));

    emit window->object_treeview->itemDoubleClicked(book_node, 0);
    EXPECT_TRUE(embedded(book));
    EXPECT_EQ(window->Panel4->text(), QStringLiteral("Workbook"));
    EXPECT_EQ(window->last_window, &book);
    EXPECT_EQ(database->windowFlags(), database_flags);
    EXPECT_EQ(database->parentWidget(), database_parent);
    EXPECT_TRUE(database->isHidden());

    click(node(window->the_df_list->name()));
    EXPECT_EQ(window->last_object, window->the_df_list.get());
    EXPECT_EQ(window->last_window, nullptr);
    EXPECT_TRUE(embedded(*window->the_df_list));
    EXPECT_EQ(book.windowFlags(), book_flags);
    EXPECT_TRUE(book.isWindow());
    EXPECT_TRUE(book.isHidden());

    // Leaving the tree gives the window back and forgets it.
    click(sql_node);
    window->show_object_tree();
    EXPECT_EQ(window->last_window, nullptr);
    EXPECT_EQ(database->windowFlags(), database_flags);
    EXPECT_EQ(database->parentWidget(), database_parent);
}

TEST_F(object_tree_windows_test, a_right_button_release_on_a_window_node_selects_and_opens_it)
{
    window->show();
    QApplication::processEvents();
    QTreeWidgetItem* sql_node = node(QStringLiteral("SQL database connection"));
    ASSERT_NE(sql_node, nullptr);
    window->object_treeview->scrollToItem(sql_node);
    const QPointF at = window->object_treeview->visualItemRect(sql_node).center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, window->object_treeview->viewport()->mapToGlobal(at),
                        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->object_treeview->viewport(), &release);
    EXPECT_EQ(window->object_treeview->currentItem(), sql_node);
    EXPECT_TRUE(embedded(*database));
    EXPECT_EQ(window->Panel4->text(), QStringLiteral("SQL database connection"));
}

// The internal efficiency and the absorption windows of the spectra of one active layer have their
// nodes below their spectrum's, and a click on one opens its window.
TEST_F(object_tree_windows_test, the_windows_of_an_active_layer_spectrum_open_from_the_tree)
{
    Tspectra_list& spectra = *window->the_spectra;
    for (const char* kind : {"Photoluminescence spectrum", "Layer absorption", "Charge carrier generation"})
        spectra.new_item(QString::fromLatin1(kind));
    window->update_object_tree();
    auto& pl = dynamic_cast<TPL_Spectrum_Simulation&>(*spectra.spectrum(spectra.count() - 3));
    auto& absorption = dynamic_cast<Tlayer_absorption&>(*spectra.spectrum(spectra.count() - 2));
    auto& generation = dynamic_cast<Tcharge_carrier_generation&>(*spectra.spectrum(spectra.count() - 1));
    const std::vector<std::pair<generic_keldo_object*, generic_keldo_object*>> below{
        {&pl, pl.ie.get()},
        {&pl, pl.absorption.get()},
        {&absorption, absorption.absorption.get()},
        {&generation, generation.absorption.get()},
        {&generation, generation.ie.get()},
    };
    for (const auto& [spectrum, shown] : below) {
        SCOPED_TRACE(shown->name().toStdString());
        ASSERT_NE(shown->my_tree_node, nullptr);
        EXPECT_EQ(shown->my_tree_node->parent(), spectrum->my_tree_node);
        click(shown->my_tree_node);
        EXPECT_EQ(window->last_object, shown);
    }
}

// A window that is an engine object opens as that object.
TEST_F(object_tree_windows_test, a_window_that_is_an_engine_object_opens_as_the_object)
{
    window->process_treeview_window(*window->the_df_list);
    EXPECT_EQ(window->last_object, window->the_df_list.get());
    EXPECT_EQ(window->last_window, nullptr);
    EXPECT_TRUE(embedded(*window->the_df_list));
}

// A node outliving its window opens nothing; a window that goes while shown leaves nothing behind.
TEST_F(object_tree_windows_test, a_node_whose_window_is_gone_opens_nothing)
{
    auto gone = std::make_unique<Tconfig_db_window>();
    QTreeWidgetItem* root = window->object_treeview->topLevelItem(0);
    gone->create_treeview_item(root);
    QTreeWidgetItem* left = gone->my_tree_node;
    ASSERT_EQ(window_of_tree_node(left), gone.get());

    click(left);
    EXPECT_TRUE(embedded(*gone));
    gone.reset();
    EXPECT_EQ(window->last_window, nullptr);
    window->show_last_object();
    EXPECT_EQ(window_of_tree_node(left), nullptr);

    click(node(window->the_df_list->name()));
    ASSERT_TRUE(embedded(*window->the_df_list));
    click(left);
    EXPECT_EQ(window->last_object, window->the_df_list.get());
    EXPECT_TRUE(embedded(*window->the_df_list));
    EXPECT_EQ(window->Panel4->text(), window->the_df_list->name());
}

// Whether the picture holds a pixel that is not white: something was drawn.
bool drawn(const QImage& picture)
{
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

// A new XRR spectrum's window opened from the tree paints without a box; what it reports reaches the
// message board once, and repaints of the same state add nothing.
TEST_F(object_tree_windows_test, a_new_xrr_spectrum_opened_from_the_tree_paints_without_a_box)
{
    create_message_board();
    message_board->clear();
    window->show();
    Tspectra_list& spectra = *window->the_spectra;
    spectra.new_item(QStringLiteral("XRR"));
    window->update_object_tree();
    TSpectrum_simulation& xrr = *spectra.spectrum(spectra.count() - 1);
    ASSERT_NE(xrr.my_tree_node, nullptr);
    click(xrr.my_tree_node);
    ASSERT_TRUE(embedded(xrr));
    QApplication::processEvents();
    xrr.repaint();
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_TRUE(drawn(xrr.drawing_image->picture));
    QStringList reported = message_board->lines();
    EXPECT_EQ(reported.removeDuplicates(), 0);
    for (int repaint = 0; repaint < 3; ++repaint) {
        xrr.update_plot();
        QApplication::processEvents();
    }
    EXPECT_EQ(message_board->lines(), reported);
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

// A spectrum window whose axis is set logarithmic with a limit of 0 draws its frame and reports the
// limit once on the board, however often it repaints; mended and broken again, it reports again.
TEST_F(object_tree_windows_test, a_spectrum_window_with_a_logarithmic_axis_from_zero_reports_once_and_paints)
{
    ASSERT_TRUE(window->load_old_configuration(shipped_demo_path()));
    create_message_board();
    TSpectrum_simulation& spectrum = *window->the_spectra->spectrum(0);
    const QString x_check = QStringLiteral("Check x-axis! Limits must be positive for logarithmic scaling!");
    const auto log_x_from = [&spectrum](float low) {
        spectrum.plotpara.x_axis.decimals = -1;
        spectrum.plotpara.x_axis.data_min = low;
    };
    log_x_from(0.0f);
    message_board->clear();
    spectrum.show();
    spectrum.update_plot();
    QApplication::processEvents();
    for (int repaint = 0; repaint < 3; ++repaint) {
        spectrum.update_plot();
        spectrum.repaint();
    }
    EXPECT_TRUE(scripted_dialogs().log.empty());
    EXPECT_EQ(message_board->lines(), QStringList{x_check});
    EXPECT_TRUE(drawn(spectrum.drawing_image->picture));

    log_x_from(400.0f);
    spectrum.update_plot();
    log_x_from(-1.0f);
    spectrum.update_plot();
    spectrum.update_plot();
    EXPECT_EQ(message_board->lines(), QStringList({x_check, x_check}));
    EXPECT_TRUE(scripted_dialogs().log.empty());
}

// Keys typed into a cell of the fit-parameter list shown inside the main window reach the cell's
// editor alone; Enter ends the edit and the list shows what was taken.
TEST_F(object_tree_windows_test, a_cell_edit_in_the_embedded_fit_parameter_list_ends_with_enter)
{
    ASSERT_TRUE(window->load_old_configuration(shipped_demo_path()));
    ASSERT_TRUE(fit_parameters_shown_inside());
    Tfit_parameter_list& fits = *window->fit_parameters;
    const fit_parameter& thickness = *fits.item_at(0);
    const float before = thickness.best_value;
    QTableView& grid = *fits.grid;
    const QModelIndex value_cell = grid.model()->index(0, 0);
    const struct {
        const char* typed;
        bool taken;
    } edits[] = {{"8abc", false}, {"75", true}};
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.typed);
        grid.setFocus();
        grid.setCurrentIndex(value_cell);
        QTest::keyClicks(&grid, QString::fromLatin1(edit.typed).left(1));
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::fromLatin1(edit.typed).mid(1));
        ASSERT_FALSE(editor.isNull());
        EXPECT_EQ(editor->text(), QString::fromLatin1(edit.typed));
        EXPECT_TRUE(embedded(fits));
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(editor.isNull());
        EXPECT_TRUE(embedded(fits));
        if (edit.taken)
            EXPECT_EQ(grid.model()->data(value_cell).toString().toFloat(), QString::fromLatin1(edit.typed).toFloat());
        else
            EXPECT_EQ(thickness.best_value, before);
    }
}

// Keys typed at a user's pace (40 ms a key, each to the widget with the focus) into the value cell
// of the embedded list all reach the cell's editor: a value within the limits is taken whole, one
// outside them is refused with the limits named.
TEST_F(object_tree_windows_test, a_value_typed_at_a_users_pace_is_taken_whole_or_refused_with_its_limits)
{
    ASSERT_TRUE(window->load_old_configuration(shipped_demo_path()));
    ASSERT_TRUE(fit_parameters_shown_inside());
    Tfit_parameter_list& fits = *window->fit_parameters;
    QTableView& grid = *fits.grid;
    const QModelIndex value_cell = grid.model()->index(0, 0);
    const fit_parameter& thickness = *fits.item_at(0);
    const QString limits_refused = thickness.name() + QStringLiteral(": 20 lies outside the limits ");
    struct typed_case {
        const char* typed;
        float shown_after;
        bool refused;
    };
    const typed_case cases[] = {{"90", 90.0f, false}, {"20", 90.0f, true}, {"115", 115.0f, false}};
    for (const typed_case& each : cases) {
        SCOPED_TRACE(each.typed);
        scripted_dialogs().clear();
        grid.setFocus();
        grid.setCurrentIndex(value_cell);
        for (const QChar key : QString::fromLatin1(each.typed)) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            QTest::keyClick(focus, key.toLatin1(), Qt::NoModifier, 40);
        }
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(grid.model()->data(value_cell).toString().toFloat(), each.shown_after);
        const QStringList messages = scripted_dialogs().messages();
        if (each.refused) {
            ASSERT_EQ(messages.size(), 1);
            EXPECT_TRUE(messages.front().startsWith(limits_refused)) << messages.front().toStdString();
        } else {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        }
    }
}

// The main window previews every key, so "a" typed into a cell of the embedded list also repeats
// the parameter animation of the work configuration, whose steps refresh the list while the cell
// is edited: the editor stays until Enter, which ends the edit once (no key reaches a freed
// editor), and the animation stops on "a" again.
TEST_F(object_tree_windows_test, keys_typed_into_the_embedded_list_while_the_animation_steps_end_the_edit_once)
{
    const QString work = work_configuration_file(shipped_demo_path());
    ASSERT_FALSE(work.isEmpty());
    ASSERT_TRUE(window->load_old_configuration(work));

    ASSERT_TRUE(fit_parameters_shown_inside());
    Tfit_parameter_list& fits = *window->fit_parameters;
    QTableView& grid = *fits.grid;
    const QModelIndex value_cell = grid.model()->index(0, 0);
    for (const char* typed : {"8abc", "75a"}) {
        SCOPED_TRACE(typed);
        grid.setFocus();
        grid.setCurrentIndex(value_cell);
        QTest::keyClicks(&grid, QString::fromLatin1(typed).left(1));
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QString::fromLatin1(typed).mid(1));
        EXPECT_TRUE(window->parameter_animation_timer.isActive()) << "the animation was repeated";
        // Animation steps refresh the list while the editor is open.
        for (int step = 0; step < 3 && window->parameter_animation_timer.isActive(); ++step)
            window->parameter_animation_timerTimer();
        ASSERT_FALSE(editor.isNull());
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(editor.isNull());
        EXPECT_TRUE(embedded(fits));
        if (window->parameter_animation_timer.isActive())
            window->Repeatparameteranimation1Click();
        EXPECT_FALSE(window->parameter_animation_timer.isActive());
    }
}

// A display update of the fit (the list repainted, the main window's data brought up to date) while
// a cell is edited keeps the editor with what was typed, or takes it first; either way Enter ends the
// edit and the list shows the value typed.
TEST_F(object_tree_windows_test, a_display_update_while_a_cell_is_edited_keeps_the_editor)
{
    ASSERT_TRUE(window->load_old_configuration(shipped_demo_path()));
    ASSERT_TRUE(fit_parameters_shown_inside());
    Tfit_parameter_list& fits = *window->fit_parameters;
    QTableView& grid = *fits.grid;
    const QModelIndex value_cell = grid.model()->index(0, 0);
    grid.setFocus();
    grid.setCurrentIndex(value_cell);
    QTest::keyClicks(&grid, QStringLiteral("6"));
    QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("4"));
    fits.update_list();
    fits.set_grid();
    window->update_data();
    QApplication::processEvents();
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(editor->text().toFloat(), 64.0f);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
    EXPECT_EQ(grid.model()->data(value_cell).toString().toFloat(), 64.0f);
}

}  // namespace
