/*
 * Builds the import, export and workbook menus of a spectrum window, its plot-parameter item and
 * its tool button, and later swaps the captions for those of the word table. The menus start with
 * English literals, so they can be read without a table. add_spectrum_menus has to run first,
 * because translate_spectrum_menus goes through the pointers it stored in the spectrum_menus
 * struct. Nothing is connected to the items here; callers reach them through that same struct.
 */
#include "objects/fields/spectrum_menus.h"

#include "foundation/sprachen.h"
#include "objects/object_form.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace {
namespace spectrum_menus_unit {

constexpr int glyph_size = 16;

// A small graph: two axes and a curve.
QIcon plot_parameters_glyph()
{
    QPixmap glyph(glyph_size, glyph_size);
    // A new pixmap holds undefined pixels, so it is cleared before the painter opens on it.
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(64, 64, 64), 1));
    painter.drawLine(2, 1, 2, 14);
    painter.drawLine(2, 14, 15, 14);
    // Pixel rows grow downwards: the curve starts near the lower left corner at (3, 12) and ends
    // near the upper right one at (15, 3).
    QPainterPath curve(QPointF(3, 12));
    curve.cubicTo(QPointF(6, 0), QPointF(9, 16), QPointF(15, 3));
    painter.setPen(QPen(QColor(0, 0, 200), 1.5));
    painter.drawPath(curve);
    return QIcon(glyph);
}

QString word(const char* key)
{
    // Uses translations unchecked, so the caller has to test the pointer first.
    return translations->translation_nickname_as_default(QString::fromLatin1(key), language);
}

}  // namespace spectrum_menus_unit
}  // namespace

void add_spectrum_menus(object_form& form, QMenu& graphics, spectrum_window_kind kind, spectrum_menus& menus)
{
    const bool window = kind == spectrum_window_kind::window;
    QMenuBar& bar = *form.MainMenu1;
    // Each menu goes directly in front of Help1, so successive calls appear from left to right in
    // call order: Import, Export, Workbook, then Help. The menu bar is their parent and deletes
    // them.
    const auto menu = [&bar, &form](const char* title) {
        auto* added = new QMenu(QString::fromLatin1(title), &bar);
        bar.insertMenu(form.Help1, added);
        return added;
    };
    // A hint becomes a status tip only in the older window; the workbook items pass null and get
    // none in either window.
    const auto item = [window](QMenu* in, const char* caption, const char* hint) {
        QAction* action = in->addAction(QString::fromLatin1(caption));
        if (window && hint)
            action->setStatusTip(QString::fromLatin1(hint));
        return action;
    };
    menus.Import1 = menu(window ? "&Import" : "Import");
    menus.fromfile1 = item(menus.Import1, "from file", "Import data from a file");
    menus.fromclipboard1 = item(menus.Import1, "from clipboard", "Read data from clipboard");
    menus.Export1 = menu(window ? "&Export" : "Export");
    menus.tofile1 = item(menus.Export1, "to file", "Export data to a file");
    menus.toclipboard2 = item(menus.Export1, "to clipboard", "Write data to clipboard");
    menus.Editplotparameters1 = item(&graphics, window ? "&Edit plot parameters" : "Edit graphics parameters",
                                     "Modify plot parameters to change the graphics style");
    // In the older window the pointer stays null, which translate_spectrum_menus tests before
    // using it.
    if (!window)
        menus.Automaticscaling1 = graphics.addAction(QStringLiteral("Automatic scaling"));
    menus.Workbook1 = menu("Workbook");
    menus.Importxy1 = item(menus.Workbook1, "Import xy", nullptr);
    menus.Exportxy1 = item(menus.Workbook1, "Export xy", nullptr);
    menus.Importxyfromlefttoright1 = item(menus.Workbook1, "Import xy from left to right", nullptr);
    menus.Exportxyfromlefttoright1 = item(menus.Workbook1, "Export xy from left to right", nullptr);
    menus.Workbook1->addSeparator();
    menus.Openworkbook1 = item(menus.Workbook1, "Open workbook", nullptr);
    menus.plot_parameters_button =
        form.add_speed_button(QStringLiteral("Modify plot parameters to change the graphics style"),
                              spectrum_menus_unit::plot_parameters_glyph());
}

void translate_spectrum_menus(const spectrum_menus& menus)
{
    using spectrum_menus_unit::word;
    if (!translations)
        return;
    menus.Import1->setTitle(word("Import"));
    menus.fromfile1->setText(word("from file"));
    menus.fromclipboard1->setText(word("from clipboard"));
    menus.Export1->setTitle(word("Export"));
    menus.tofile1->setText(word("to file"));
    menus.toclipboard2->setText(word("to clipboard"));
    menus.Editplotparameters1->setText(word("Edit plot parameters"));
    if (menus.Automaticscaling1)
        menus.Automaticscaling1->setText(word("Automatic scaling"));
    menus.Workbook1->setTitle(word("Workbook"));
    menus.Importxy1->setText(word("Import xy"));
    menus.Exportxy1->setText(word("Export xy"));
    menus.Importxyfromlefttoright1->setText(word("Import xy from left to right"));
    menus.Exportxyfromlefttoright1->setText(word("Export xy from left to right"));
    menus.Openworkbook1->setText(word("Open workbook"));
}
