#pragma once

#include "coating_line/pane.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class QComboBox;
class coating_line;
class drawing_target;

// The panes on the line, oldest first. When a selection box is connected, its first item is "All"
// and it lists every pane of the list after it.
class pane_list {
public:
    std::vector<std::pair<QString, std::unique_ptr<pane>>> the_objects;
    // y of the centre line of the pane track.
    float center_panes = 0.0f;
    // -1: no limit; 0 counts as 1.
    int32_t maximum_number_of_panes_in_list = -1;
    QPointer<QComboBox> my_combobox;

    // Appends a pane (and its name to the box), dropping the oldest pane when the list grows
    // beyond the maximum. The pane starts just before the line, centred on the track.
    void generate_new_object(const QString& pane_name, const coating_line& line);
    // A new pane when none has the name; the id goes to the newest pane in any case.
    void update_pane_results(const QString& pane_name, int64_t result_id, const coating_line& line);
    // Files the id with the newest pane; nothing for an empty list.
    void new_result_for_last_pane(int64_t result_id);
    bool pane_exists(const QString& name) const;
    // Frees every pane; the box keeps only "All".
    void clear_objects();
    // Per pane: name, three blanks, number of results and " results".
    void give_info(QStringList& lines) const;
    // Every pane's draw, oldest first.
    void draw(drawing_target& canvas);
};
