#pragma once

// The "Templates" menus of the optical-function and final-number windows: function strings whose
// object name the user then replaces by one of the configuration.

#include <QString>

#include <functional>

class QMenuBar;

// Adds "Templates" with the submenus "Materials", "Layer stacks" and "Spectra" to the bar; the
// final-number window (for_functions false) leaves out the material entries that only optical
// functions offer and the separators. Each entry hands its function string to take, with
// whether the object tree is to be refreshed (every entry but "L* D65 2°").
void add_template_menus(QMenuBar& bar, bool for_functions,
                        const std::function<void(const QString& text, bool refresh_tree)>& take);
