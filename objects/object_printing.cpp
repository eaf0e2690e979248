/*
 * Runs printing through a replaceable dialog service and one shared printer, and lends the
 * printer's page to plotting code that draws through global variables. print_command asks the
 * service and then leaves the work to the object's own print. print_on_program_paper checks the
 * paper, starts the job and swaps the global drawing targets around its callback. The paper check
 * compares against pagewidth and pageheight, which printer_setup_command fills from the same
 * millimetre helper, so sizes taken there match until the printer or the page is changed.
 */
#include "objects/object_printing.h"

#include "foundation/modal_dialog.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/rounding.h"
#include "foundation/user_dialogs.h"
#include "objects/generic_keldo_object.h"

#include <QApplication>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace {
namespace object_printing_unit {

class qt_printer_dialogs final : public printer_dialogs {
public:
    bool print_dialog(QPrinter& printer) override
    {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        return run_modal(dialog) == QDialog::Accepted;
    }
    void printer_setup_dialog(QPrinter& printer) override
    {
        QPageSetupDialog dialog(&printer, QApplication::activeWindow());
        run_modal(dialog);
    }
};

// Gives a reference to the slot itself, so that install_printer_dialogs can replace its content.
// The slot is filled on the first call.
std::unique_ptr<printer_dialogs>& installed()
{
    static std::unique_ptr<printer_dialogs> service = std::make_unique<qt_printer_dialogs>();
    return service;
}

// The drawing targets of the program while the printer's page is one; the former ones come back
// when it ends.
class printer_as_drawing_target {
public:
    // The former targets are read in the initialiser list, before the body overwrites the globals.
    explicit printer_as_drawing_target(drawing_target& printer_page)
        : former_dc_(current_dc), former_measure_dc_(measure_textextent_dc)
    {
        current_dc = &printer_page;
        measure_textextent_dc = &printer_page;
    }
    ~printer_as_drawing_target()
    {
        current_dc = former_dc_;
        measure_textextent_dc = former_measure_dc_;
    }
    printer_as_drawing_target(const printer_as_drawing_target&) = delete;
    printer_as_drawing_target& operator=(const printer_as_drawing_target&) = delete;

private:
    drawing_target* former_dc_;
    drawing_target* former_measure_dc_;
};

}  // namespace object_printing_unit
}  // namespace

printer_dialogs& print_dialogs()
{
    return *object_printing_unit::installed();
}

// The service must not be null, because print_dialogs dereferences the slot without a check.
std::unique_ptr<printer_dialogs> install_printer_dialogs(std::unique_ptr<printer_dialogs> service)
{
    std::unique_ptr<printer_dialogs> former = std::move(object_printing_unit::installed());
    object_printing_unit::installed() = std::move(service);
    return former;
}

QPrinter& the_printer()
{
    // Never freed: it must not be destroyed after the application object.
    static QPrinter* const printer = new QPrinter(QPrinter::HighResolution);
    return *printer;
}

QSize printer_paper_millimetres(const QPrinter& printer)
{
    // The full rectangle includes the margins and follows the orientation: Letter, 215.9 x 279.4
    // mm, gives 216 x 279.
    const QRectF paper = printer.pageLayout().fullRect(QPageLayout::Millimeter);
    return {round_to_int32(paper.width()), round_to_int32(paper.height())};
}

bool print_on_program_paper(const QString& paper_message,
                            const std::function<void(drawing_target& page, QSize pixels)>& draw)
{
    QPrinter& printer = the_printer();
    const QSize paper = printer_paper_millimetres(printer);
    // An exact comparison with whole millimetres, so a pagewidth of 209.9 never matches 210 mm
    // paper.
    if (float(paper.width()) != pagewidth || float(paper.height()) != pageheight) {
        show_message(paper_message);
        return false;
    }
    // The job runs while the page is painted on.
    painter_drawing_target page(printer);
    // Tested before the globals are touched, so a failed start leaves the drawing targets as they
    // were.
    if (!page.is_active()) {
        show_message(QStringLiteral("The print job could not be started."));
        return false;
    }
    // Declared after page and so destroyed before it: the globals stop pointing at the page while
    // it still exists, also when draw throws.
    const object_printing_unit::printer_as_drawing_target drawing_on_paper(page);
    pixel_maxx = printer.width();
    pixel_maxy = printer.height();
    pixel_offset_x = 0;
    pixel_offset_y = 0;
    draw(page, QSize(printer.width(), printer.height()));
    return true;
}

void print_through_do_plot(generic_keldo_object& object)
{
    print_on_program_paper(
        QStringLiteral("Printer paper dimensions different from paper dimensions in program! Do printer setup!"),
        [&object](drawing_target& page, QSize) { object.do_plot(page); });
}

void print_command(generic_keldo_object& object)
{
    if (print_dialogs().print_dialog(the_printer()))
        object.print();
}

void printer_setup_command(generic_keldo_object& object)
{
    QPrinter& printer = the_printer();
    print_dialogs().printer_setup_dialog(printer);
    // Read after the dialog has closed, and whether or not it was confirmed, as the service
    // returns no answer.
    const QSize paper = printer_paper_millimetres(printer);
    pagewidth = float(paper.width());
    pageheight = float(paper.height());
    paint_mode = 10;
    object.update_plot();
}
