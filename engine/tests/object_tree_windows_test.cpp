#include "engine/tests/engine_window_fixture.h"

#include "engine/config_db_window.h"
#include "foundation/tree_node_window.h"
#include "materials/df_list.h"
#include "spectra/layer_absorption.h"
#include "spectra/local_absorption.h"
#include "spectra/pl_absorption_distribution.h"
#include "spectra/pl_internal_efficiency.h"
#include "spectra/pl_spectrum.h"
#include "spectra/spectra_list.h"

#include <QApplication>
#include <QMouseEvent>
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

}  // namespace
