/*
 * Manages a list of metafile pages with a preview beside the grid, and a presentation variant
 * whose page names are kept in step with the owning window. Selecting a row sizes the preview and
 * draws the selected page with the title through draw_report_page, which sets the pixel factors
 * the view elements share. In the presentation list, names flow from the list to the owner after
 * list commands and from the owner to the list after a text file is loaded. Thumbnails and PDF
 * pages are made by switching the owner to each page in turn, so these operations change the page
 * it shows.
 */
#include "views/report_list.h"

#include "foundation/byte_stream.h"
#include "foundation/colours_and_text.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/object_generation.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/string_list_file.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/list_window.h"
#include "views/metafile_view.h"
#include "views/pdf_book.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QSaveFile>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <initializer_list>

namespace {
namespace report_list_unit {

// Streams from this generation on, this one included, carry the title after the list.
constexpr long double title_from = 3.36L;
// Height divided by width of the preview.
constexpr float picture_ratio = 0.6f;
const QString metafile_type = QStringLiteral("Metafile view");

// The title element: black, without text.
std::unique_ptr<text_view> new_title()
{
    auto title = std::make_unique<text_view>();
    title->the_color = 0;
    title->object_name.clear();
    return title;
}

}  // namespace report_list_unit
}  // namespace

// ---- The report list ----

Treport_list::Treport_list(QWidget* owner) : TView_list(owner), the_title(report_list_unit::new_title())
{
    setWindowTitle(QStringLiteral("PDF report"));
    Type_selection->setVisible(false);
    edit_button->setVisible(false);
    image_panel = new QWidget(this);
    image_panel->setAutoFillBackground(true);
    report_image = new QLabel(image_panel);
    // The label stretches its pixmap to its own size, so an old preview still fills the label
    // until it is drawn again.
    report_image->setScaledContents(true);
    // The grid and the picture panel share the window side by side.
    if (auto* box = qobject_cast<QBoxLayout*>(layout())) {
        box->setDirection(QBoxLayout::LeftToRight);
        box->addWidget(image_panel, 1);
        box->setStretchFactor(grid, 1);
    }
    Reporttitle1 = MainMenu1->addAction(QStringLiteral("Report title"));
    Report1 = MainMenu1->addAction(QStringLiteral("Generate PDF report"));
    connect(Reporttitle1, &QAction::triggered, this, [this] { Reporttitle1Click(); });
    connect(Report1, &QAction::triggered, this, [this] { Report1Click(); });
    // store_cell runs before the preview is drawn, so the drawing comes after the cell has been
    // stored.
    connect(grid, &QTableView::clicked, this, [this] {
        store_cell();
        gridClick();
    });
}

Treport_list::~Treport_list() = default;

presentation_owner* Treport_list::design_window() const
{
    // Null when the owning widget does not offer this interface; callers test for that before
    // doing anything with the presentation.
    return dynamic_cast<presentation_owner*>(owner_widget());
}

void Treport_list::new_report()
{
    // The old pages go first, before the header file is looked for, so without that file the
    // report stays empty.
    delete_all_click();
    const QString header = file_in_executable_directory(QStringLiteral("PDF_report_header.emf"));
    if (!exist(header))
        return;
    auto* page = dynamic_cast<metafile_view*>(create_element(report_list_unit::metafile_type));
    if (!page)
        return;
    page->load_from_file(header);
    page->set_keep_aspect_ratio(true);
    // The name is the list's count taken after the page was created, not before.
    page->object_name = QString::number(count());
    page->repair();
    select_object(page);
    set_grid();
}

void Treport_list::add_page_from_clipboard()
{
    generic_view* page = create_element(report_list_unit::metafile_type);
    if (!page)
        return;
    page->set_keep_aspect_ratio(true);
    page->paste_action(0, 0);
    page->object_name = QString::number(count());
    // showobject draws the selected element, so the new page has to be selected before the preview
    // is asked for.
    select_object(page);
    set_grid();
    showobject();
}

void Treport_list::draw_report_page(drawing_target& canvas, QSize size)
{
    auto* page = dynamic_cast<metafile_view*>(selected_element());
    if (!page)
        return;
    // These values are shared by the view elements and must fit the target before anything is
    // drawn, since frames are turned into pixels with them. They keep this target's size
    // afterwards.
    pixel_maxx = size.width();
    pixel_maxy = size.height();
    set_pixel_factors(size.width(), size.height());
    // With a title, the title takes the units 50 to 350 from the top and the page 400 to 9600 in
    // both directions; without one the page fills 0 to 10000. The frame is set anew at each
    // drawing, so a position given to the page elsewhere does not last.
    if (!the_title->name().isEmpty()) {
        the_title->top = 50;
        the_title->left = 50;
        the_title->height = 300;
        page->left = 400;
        page->top = 400;
        page->width = 9200;
        page->height = 9200;
        the_title->draw(canvas);
    } else {
        page->left = 0;
        page->top = 0;
        page->width = 10000;
        page->height = 10000;
    }
    if (draw_with_comments)
        page->draw_with_comment(canvas);
    else
        page->draw(canvas);
}

void Treport_list::showobject()
{
    // Without a selected metafile page the previous preview stays in place.
    if (!dynamic_cast<metafile_view*>(selected_element()))
        return;
    // A label with no area yet would give a null image that cannot be painted on, so each side is
    // at least one pixel. The pixels of a new image are undefined, hence the white fill.
    QImage picture(report_image->size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The inner block ends the drawing target before the image is converted to a pixmap.
        painter_drawing_target canvas(picture);
        draw_report_page(canvas, picture.size());
    }
    report_image->setPixmap(QPixmap::fromImage(picture));
}

void Treport_list::gridClick()
{
    const int panel_width = image_panel->width();
    const int panel_height = image_panel->height();
    // A panel wider than the picture's shape limits by height: 1000 × 300 gives a picture 500
    // wide, starting at 250. Otherwise the width limits: 600 × 800 gives a height of 360, starting
    // at 220. The test for a positive width comes first to keep the division away from zero.
    if (panel_width > 0 && float(panel_height) / float(panel_width) <= report_list_unit::picture_ratio) {
        const int width = int(std::nearbyint(panel_height / report_list_unit::picture_ratio));
        report_image->setGeometry((panel_width - width) / 2, 0, width, panel_height);
    } else {
        const int height = int(std::nearbyint(panel_width * report_list_unit::picture_ratio));
        report_image->setGeometry(0, (panel_height - height) / 2, panel_width, height);
    }
    // Drawing follows the sizing, because showobject makes its image as large as the label.
    showobject();
}

void Treport_list::Reporttitle1Click()
{
    QString title = the_title->name();
    // Only the title's name changes; the preview keeps the old title until it is next drawn.
    if (dialogs().input_box(QStringLiteral("Report title"), QStringLiteral("Enter the report title: "), title))
        the_title->object_name = title;
}

void Treport_list::Report1Click()
{
    if (presentation_owner* owner = design_window())
        owner->generate_pdf_report();
}

void Treport_list::store_config(QIODevice& stream)
{
    TView_list::store_config(stream);
    if (generation_at_least(program_object_version, report_list_unit::title_from))
        the_title->store_config(stream);
}

void Treport_list::load_config(QIODevice& stream)
{
    TView_list::load_config(stream);
    // Loading goes into a new title that replaces the old one at the end. A stream from before the
    // title existed thus gives an empty title, not the one of the report loaded before.
    std::unique_ptr<text_view> title = report_list_unit::new_title();
    if (generation_at_least(file_object_version, report_list_unit::title_from))
        title->load_config(stream);
    the_title = std::move(title);
}

// ---- The presentation list ----

Tpresentation_list::Tpresentation_list(QWidget* owner) : Treport_list(owner)
{
    setWindowTitle(QStringLiteral("Presentation"));
    Loadconfiguration1 = MainMenu1->addAction(QStringLiteral("Load ZUNA configuration"));
    automatic_save_option_menuitem =
        Options1->addAction(QStringLiteral("Automatically save configuration when presentation page changes"));
    automatic_save_option_menuitem->setCheckable(true);
    for (QAction* hidden : std::initializer_list<QAction*>{Paste1, Copy1, Edit1, Automation1, Source1})
        hidden->setVisible(false);
    connect(Loadconfiguration1, &QAction::triggered, this, [this] { Loadconfiguration1Click(); });
    connect(automatic_save_option_menuitem, &QAction::triggered, this, [this] { toggle_automatic_save_option(); });
    // Connections add up in Qt, so the existing ones are removed first; otherwise one trigger
    // would run the earlier handler as well as this one. The same holds for Update1 below.
    disconnect(Open1, nullptr, nullptr, nullptr);
    connect(Open1, &QAction::triggered, this, [this] { Open1Click(); });
    disconnect(Update1, nullptr, nullptr, nullptr);
    connect(Update1, &QAction::triggered, this, [this] { Update1Click(); });
    // After the list's own handlers: every change through the list's commands reaches the box.
    for (QToolButton* button :
         std::initializer_list<QToolButton*>{New_button, delete_button, speedbutton2, speedbutton3})
        connect(button, &QToolButton::clicked, this, [this] { update_control_from_list(); });
    for (QAction* changing : std::initializer_list<QAction*>{New2, Delete1, delete_all_item, append_item,
                                                             Importitems_top, Importitems_above, Importitems_below,
                                                             Importitems_bottom})
        connect(changing, &QAction::triggered, this, [this] { update_control_from_list(); });
}

bool Tpresentation_list::Open1Click()
{
    OpenDialog1.filter = QStringLiteral("ZUNA project|*.zqp|Text file|*.txt|All files|*.*");
    OpenDialog1.default_extension = QStringLiteral("zqp");
    const bool chosen = OpenDialog1.execute_open();
    if (chosen) {
        ObjectSaveDialog.take(OpenDialog1.file_name);
        // The owner drops its path references before the new file is loaded, since
        // load_configuration hands it the new folder.
        if (presentation_owner* owner = design_window())
            owner->clear_presentation_path_references();
        load_configuration();
    }
    setWindowTitle(QStringLiteral("Presentation"));
    // Tells whether a file was chosen, not whether loading it succeeded.
    return chosen;
}

bool Tpresentation_list::load_configuration()
{
    bool loaded = false;
    // The index counts the dialog's filters from 1: project, text, all files. A choice under "All
    // files" falls to the default, so nothing is loaded and the owner's folder stays.
    switch (OpenDialog1.filter_index) {
    case 1:
        // The qualified call reaches the base's loader; an unqualified one would call this method
        // again. Here the list is read first and its names are then given to the owner, the
        // reverse of the text file's way.
        loaded = Treport_list::load_configuration();
        update_control_from_list();
        break;
    case 2:
        load_text_file();
        loaded = true;
        break;
    default:
        return false;
    }
    if (presentation_owner* owner = design_window()) {
        // absolutePath normally ends without a slash, so one is added to make it a folder prefix.
        owner->take_presentation_folder(QFileInfo(local_path(OpenDialog1.file_name)).absolutePath() +
                                        QStringLiteral("/"));
        owner->show_presentation_controls();
    }
    return loaded;
}

void Tpresentation_list::load_text_file()
{
    presentation_owner* owner = design_window();
    if (!owner) {
        show_message(QStringLiteral("Zuna not identified as owner. Nothing done."));
        return;
    }
    QStringList pages;
    load_string_list(OpenDialog1.file_name, pages);
    // The owner gets the names first, because fill_list_from_control reads them back from it to
    // build the list.
    owner->set_presentation_page_names(pages);
    fill_list_from_control();
    // An index of -1 stands for no page when the file held no names.
    owner->set_presentation_page_index(pages.isEmpty() ? -1 : 0);
    owner->update_presentation();
}

void Tpresentation_list::fill_list_from_control()
{
    presentation_owner* owner = design_window();
    if (!owner)
        return;
    // The old elements are dropped, and the new ones receive only a name here; pictures come later
    // through refresh_thumbnail.
    clear();
    for (const QString& page_name : owner->presentation_page_names())
        if (generic_view* page = create_element(QStringLiteral("Metafile view")))
            page->object_name = page_name;
    set_grid();
}

void Tpresentation_list::update_control_from_list()
{
    presentation_owner* owner = design_window();
    if (!owner)
        return;
    QStringList names;
    // Elements that are not metafile views are left out, so the owner's indexes match the list's
    // only while every element is one.
    for (int32_t i = 0; i < count(); ++i)
        if (auto* page = dynamic_cast<metafile_view*>(element(i)))
            names << page->name();
    owner->set_presentation_page_names(names);
}

void Tpresentation_list::switch_to_page_after_click(const QString& the_page_name)
{
    // A zero timer runs the switch from the event loop, after the current click handler has
    // returned. The name is captured by value, as the caller's string may be gone by then, and the
    // timer is dropped if this list is destroyed first.
    QTimer::singleShot(0, this, [this, the_page_name] { switch_to_page(the_page_name); });
}

void Tpresentation_list::switch_to_page(const QString& the_page_name)
{
    presentation_owner* owner = design_window();
    if (!owner)
        return;
    const QStringList pages = owner->presentation_page_names();
    // The first name that matches regardless of case wins, so a later duplicate cannot be reached
    // this way. With no match the current page stays.
    for (int32_t i = 0; i < pages.size(); ++i)
        if (pages[i].compare(the_page_name, Qt::CaseInsensitive) == 0) {
            owner->set_presentation_page_index(i);
            owner->update_presentation();
            return;
        }
}

void Tpresentation_list::refresh_thumbnail(presentation_owner& owner, int32_t page, int32_t index)
{
    // The order matters: the page is made current, then updated, then copied, and only then pasted
    // into the list element. The owner stays on this page, and the picture travels by way of the
    // clipboard.
    owner.set_presentation_page_index(page);
    owner.update_presentation();
    owner.copytoclipboardwmf();
    paste_clipboard_to_object(index);
}

void Tpresentation_list::Update1Click()
{
    update_click();
    presentation_owner* owner = design_window();
    if (!owner)
        return;
    const int32_t pages = int32_t(owner->presentation_page_names().size());
    // Page i of the owner is pasted into element i of the list, which relies on both having the
    // same order. The owner ends on the last page.
    for (int32_t i = 0; i < pages; ++i)
        refresh_thumbnail(*owner, i, i);
}

void Tpresentation_list::Loadconfiguration1Click()
{
    presentation_owner* owner = design_window();
    // Grid rows count from 1 and pages from 0, so row 3 refreshes page 2. Rows outside the owner's
    // pages are ignored.
    if (!owner || grid_row < 1 || grid_row > int32_t(owner->presentation_page_names().size()))
        return;
    refresh_thumbnail(*owner, grid_row - 1, grid_row - 1);
    showobject();
}

void Tpresentation_list::toggle_automatic_save_option()
{
    automatic_save_option = automatic_save_option ? 0 : 1;
    // The tick is set from the stored value, which keeps the menu and the option in step.
    automatic_save_option_menuitem->setChecked(automatic_save_option != 0);
}

void Tpresentation_list::Report1Click()
{
    generate_pdf_presentation();
}

bool Tpresentation_list::generate_pdf_presentation()
{
    presentation_owner* owner = design_window();
    if (!owner)
        return false;
    int filter_index = 1;
    const QString file_name = dialogs().save_file_name(QStringLiteral("Generate PDF report"), QString(),
                                                        QStringLiteral("PDF document|*.PDF"), filter_index);
    if (file_name.isEmpty())
        return false;
    const wait_cursor busy;
    pdf_book book;
    const int32_t pages = int32_t(owner->presentation_page_names().size());
    for (int32_t i = 0; i < pages; ++i) {
        // The page has to be current and updated before its first view page is fetched, as that is
        // what gets drawn.
        owner->set_presentation_page_index(i);
        owner->update_presentation();
        TView_list* view_page = owner->first_view_page();
        // A presentation page without a view page is skipped, so the document can have fewer pages
        // than there are names.
        if (!view_page)
            continue;
        int32_t width = 0;
        int32_t height = 0;
        // Scaling mode 1 uses the view page's own aspect ratio, other modes that of the owner's
        // drawing area, so page sizes can differ within one document.
        set_dina4_pixels(width, height,
                         view_page->scaling_mode == 1 ? view_page->aspect_ratio : owner->drawing_area_ratio());
        // add_page comes before drawing because it also sets the pixel factors for the new page. A
        // refused page ends the whole run before any file is opened.
        if (!book.add_page(QSize(width, height)))
            return false;
        view_page->draw(book.canvas());
    }
    const QByteArray document = book.finish();
    // With no page drawn there is nothing to save, and the method ends without a message.
    if (document.isEmpty())
        return false;
    QSaveFile file(local_path(file_name));
    // The chosen file is replaced only by a successful commit, so a failed write leaves an earlier
    // report untouched.
    if (file.open(QIODevice::WriteOnly) && file.write(document) == document.size() && file.commit())
        return true;
    show_message(QStringLiteral("The PDF report could not be written to ") + file_name);
    return false;
}

// Left empty, so cell text passed in here changes no page name.
void Tpresentation_list::gridSetEditText(int32_t, int32_t, const QString&) {}

void Tpresentation_list::store_config(QIODevice& stream)
{
    Treport_list::store_config(stream);
    // One byte after the report's part, written without a generation test; load_config likewise
    // always reads it.
    write_uint8(stream, automatic_save_option);
}

void Tpresentation_list::load_config(QIODevice& stream)
{
    Treport_list::load_config(stream);
    automatic_save_option = read_uint8(stream);
    // Loading does not pass through toggle_automatic_save_option, so the tick is set here too; any
    // value but 0 counts as on.
    automatic_save_option_menuitem->setChecked(automatic_save_option != 0);
}

QString Tpresentation_list::list_view_content(int32_t row, int32_t)
{
    // Row 1 shows element 0, and each column gets the same name. A row without an element gives an
    // empty text.
    generic_view* page = element(row - 1);
    return page ? page->name() : QString();
}
