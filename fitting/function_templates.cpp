/*
 * Builds the "Templates" menu from one table and passes the text of a chosen entry to the caller.
 * The text has the form object(argument), with a placeholder where the name of a real object
 * belongs. Table order is menu order, and for_functions decides whether the entries meant for
 * function lists alone appear.
 */
#include "fitting/function_templates.h"

#include <QMenu>
#include <QMenuBar>

namespace {
namespace function_templates_unit {

struct template_entry {
    const char* submenu;
    const char* placeholder;
    // Empty: a separator.
    const char* caption;
    bool functions_only;
};

// Rows of one submenu must stand together: a "Materials" row placed after the "Spectra" rows would
// open a second "Materials" submenu.
const template_entry entries[] = {
    {"Materials", "Material name", "n at 400 nm", false},
    {"Materials", "Material name", "k at 400 nm", false},
    {"Materials", "Material name", "alpha at 400 nm", false},
    {"Materials", "Material name", "alpha1E4", true},
    {"Materials", "Material name", "carrier concentration", true},
    {"Materials", "Material name", "conductivity", true},
    {"Materials", "Material name", "resistivity", true},
    {"Materials", "Material name", "mobility", true},
    {"Layer stacks", "Layer stack name", "Reflectance at 400 nm", false},
    {"Layer stacks", "Layer stack name", "Transmittance at 400 nm", false},
    {"Layer stacks", "Layer stack name", "Absorption at 400 nm", false},
    {"Layer stacks", "Layer stack name", "Sheet resistance", false},
    {"Spectra", "Spectrum name", "Simulated value at 400 nm", false},
    {"Spectra", "Spectrum name", "Measured value at 400 nm", false},
    {"Spectra", "Spectrum name", "Simulated average 400 700 50", false},
    {"Spectra", "Spectrum name", "Measured average 400 700 50", false},
    {"Spectra", "Spectrum name", "Simulated integral 400 700 50", false},
    {"Spectra", "Spectrum name", "Measured integral 400 700 50", false},
    {"Spectra", "Spectrum name", "", true},
    {"Spectra", "Spectrum name", "FFT thickness 5000 10000 2048 5 20 1.7", false},
    {"Spectra", "Spectrum name", "FFT thickness 2 5000 10000 2048 5 20 1.7", false},
    {"Spectra", "Spectrum name", "Thickness from fringes 400 700 0.2 40 3 10", false},
    {"Spectra", "Spectrum name", "", true},
    {"Spectra", "Spectrum name", "L* D65 2\u00b0", false},
    {"Spectra", "Spectrum name", "a* D65 2\u00b0", false},
    {"Spectra", "Spectrum name", "b* D65 2\u00b0", false},
};

}  // namespace function_templates_unit
}  // namespace

void add_template_menus(QMenuBar& bar, bool for_functions,
                        const std::function<void(const QString& text, bool refresh_tree)>& take)
{
    using namespace function_templates_unit;
    QMenu* templates = bar.addMenu(QStringLiteral("Templates"));
    QMenu* submenu = nullptr;
    QString submenu_name;
    for (const template_entry& entry : entries) {
        // Skipped before the submenu is looked at, so a group made up of such rows alone would
        // leave no empty submenu.
        if (entry.functions_only && !for_functions)
            continue;
        // The name starts empty and differs from the first row's, so submenu is set before its
        // first use.
        if (submenu_name != QString::fromUtf8(entry.submenu)) {
            submenu_name = QString::fromUtf8(entry.submenu);
            submenu = templates->addMenu(submenu_name);
        }
        const QString caption = QString::fromUtf8(entry.caption);
        if (caption.isEmpty()) {
            submenu->addSeparator();
            continue;
        }
        // The caption "n at 400 nm" gives "Material name (n at 400 nm)".
        const QString text = QString::fromUtf8(entry.placeholder) + QStringLiteral(" (") + caption + u')';
        // False for this one caption, true for the others, a* and b* included. The comparison
        // needs the exact table text, so a changed caption must be changed here too.
        const bool refresh_tree = caption != QStringLiteral("L* D65 2\u00b0");
        // The action outlives this call, so take and text are captured as copies; a reference to
        // take could dangle by the time of the click.
        QObject::connect(submenu->addAction(caption), &QAction::triggered, submenu,
                         [take, text, refresh_tree] { take(text, refresh_tree); });
    }
}
