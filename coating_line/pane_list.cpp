/*
 * Holds the panes in order of arrival and mirrors their names in an optional combo box. A result
 * for an unknown name first makes a pane, and the id then goes to the back of the list. The box
 * and the list change together, so positions in one can be derived from the other.
 */
#include "coating_line/pane_list.h"

#include "coating_line/coating_line.h"
#include "foundation/number_text.h"

#include <QComboBox>

void pane_list::generate_new_object(const QString& pane_name, const coating_line& line)
{
    auto new_pane = std::make_unique<pane>();
    new_pane->initialize(QString());
    new_pane->name = pane_name;
    new_pane->copy_parameters(line);
    // The right edge lies at x = 0: a width of 5 gives left = -5. A centre of 10 and a height of 8
    // give top = 6.
    new_pane->left = -new_pane->width;
    new_pane->top = center_panes - new_pane->height / 2.0f;
    the_objects.emplace_back(pane_name, std::move(new_pane));
    if (my_combobox)
        my_combobox->addItem(pane_name);
    // A maximum of 0 would drop the pane just made: it keeps one pane.
    const int32_t maximum = maximum_number_of_panes_in_list == 0 ? 1 : maximum_number_of_panes_in_list;
    // With a maximum of 3, the fourth pane makes the size 4 and the front one goes.
    if (maximum >= 0 && int64_t(the_objects.size()) > maximum) {
        the_objects.erase(the_objects.begin());
        // Item 0 is "All", so the oldest pane is item 1.
        if (my_combobox)
            my_combobox->removeItem(1);
    }
}

void pane_list::update_pane_results(const QString& pane_name, int64_t result_id, const coating_line& line)
{
    if (!pane_exists(pane_name))
        generate_new_object(pane_name, line);
    new_result_for_last_pane(result_id);
}

void pane_list::new_result_for_last_pane(int64_t result_id)
{
    if (!the_objects.empty())
        the_objects.back().second->new_result(result_id);
}

bool pane_list::pane_exists(const QString& name) const
{
    for (const auto& [pane_name, object] : the_objects)
        if (object->name == name)
            return true;
    return false;
}

void pane_list::clear_objects()
{
    the_objects.clear();
    if (my_combobox) {
        // This removes "All" too, so it is added again.
        my_combobox->clear();
        my_combobox->addItem(QStringLiteral("All"));
    }
}

void pane_list::give_info(QStringList& lines) const
{
    for (const auto& [pane_name, object] : the_objects)
        lines << object->name + QStringLiteral("   ") + integer_to_string(object->no_results, 0) +
                         QStringLiteral(" results");
}

void pane_list::draw(drawing_target& canvas)
{
    for (const auto& [pane_name, object] : the_objects)
        object->draw(canvas);
}
