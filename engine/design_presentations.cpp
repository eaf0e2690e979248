// The coating-design window's presentation and PDF report. A presentation is a list of pages, each
// a configuration file of the presentation folder, stepped through with the page box; leaving a
// page may save it back. The report collects pictures of view pages into one PDF document.

#include "engine/movrel_designer.h"

#include "foundation/colours_and_text.h"
#include "foundation/default_values.h"
#include "foundation/file_listing.h"
#include "foundation/folders.h"
#include "foundation/plot/page_transform.h"
#include "foundation/plot/painter_drawing_target.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/fields/field_pictures.h"
#include "platform/internet/ftp_download_halvik.h"
#include "views/jump_views.h"
#include "views/metafile_view.h"
#include "views/pdf_book.h"
#include "views/text_view.h"
#include "views/view_list.h"
#include "views/views_list.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>

#include <memory>

namespace {
namespace design_presentations_unit {

const QString pdf_filter = QStringLiteral("PDF document|*.PDF");

// The presentation's automatic saving switched off while the scope lasts. A project loaded meanwhile
// brings its own choice and ticks its menu item; the choice restored ticks the item again, so that
// the item always says what is done.
class automatic_save_paused {
public:
    explicit automatic_save_paused(Tpresentation_list& show) : show_(show), saving_(show.automatic_save_option)
    {
        show_.automatic_save_option = 0;
    }
    // Off again after a project load brought the project's own choice.
    void keep_off() { show_.automatic_save_option = 0; }
    ~automatic_save_paused()
    {
        show_.automatic_save_option = saving_;
        show_.automatic_save_option_menuitem->setChecked(saving_ != 0);
    }
    automatic_save_paused(const automatic_save_paused&) = delete;
    automatic_save_paused& operator=(const automatic_save_paused&) = delete;

private:
    Tpresentation_list& show_;
    uint8_t saving_;
};

// A new page of the size in the book, which is also the drawing area of the fields; false when the
// writer refuses it.
bool add_pdf_page(pdf_book& book, QSize pixels)
{
    if (!book.add_page(pixels))
        return false;
    pixel_maxx = pixels.width();
    pixel_maxy = pixels.height();
    return true;
}

// The file of a save dialog for a PDF document; empty when cancelled.
QString pdf_file_name(const QString& caption)
{
    int filter = 1;
    return dialogs().save_file_name(caption, QString(), pdf_filter, filter);
}

// The menu of the menu bar with that title; null when there is none.
QMenu* menu_titled(QMenuBar& bar, const QString& title)
{
    for (QAction* action : bar.actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

}  // namespace design_presentations_unit
}  // namespace

// ---- Menus ----

void TMovrel_designer::create_presentation_menus()
{
    using namespace design_presentations_unit;
    Presentation1 = MainMenu1->addMenu(QStringLiteral("Presentation"));
    Presentation1->addAction(QStringLiteral("Load"), this, [this] { Loadpresentation1Click(); });
    Presentation1->addAction(QStringLiteral("New"), this, [this] { Newpresentation1Click(); });
    QAction* save = Presentation1->addAction(QStringLiteral("Save"), this, [this] { Savepresentation1Click(); });
    QAction* save_as =
        Presentation1->addAction(QStringLiteral("Save as ..."), this, [this] { SaveAspresentation1Click(); });
    QAction* add = Presentation1->addAction(QStringLiteral("Add configuration to presentation"), this,
                                            [this] { Addconfigurationtopresentation1Click(); });
    Presentation1->addAction(QStringLiteral("Generate PDF document of whole presentation"), this,
                             [this] { generate_pdf_of_whole_presentation(); });
    // Saving and adding pages need a presentation.
    connect(Presentation1, &QMenu::aboutToShow, this, [this, save, save_as, add] {
        for (QAction* item : {save, save_as, add})
            item->setEnabled(the_presentation != nullptr);
    });

    auto* report = new QMenu(QStringLiteral("&Report"), this);
    report->addAction(QStringLiteral("Generate PDF report"), this, [this] { generate_pdf_report(); });
    report1->setMenu(report);

    if (QMenu* actions = menu_titled(*MainMenu1, QStringLiteral("Actions")))
        actions->addAction(QStringLiteral("Add page to PDF report"), this, [this] { add_page_to_pdf_report(); });
}

void TMovrel_designer::process_key_input(int& key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_D) {
        add_page_to_pdf_report();
        return;
    }
    TKELDO_98_main::process_key_input(key, shift);
}

// ---- The presentation as the lists see it ----

QStringList TMovrel_designer::presentation_page_names() const
{
    QStringList names;
    for (int i = 0; i < presentation_pages->count(); ++i)
        names << presentation_pages->itemText(i);
    return names;
}

void TMovrel_designer::set_presentation_page_names(const QStringList& names)
{
    presentation_pages->clear();
    presentation_pages->addItems(names);
}

int32_t TMovrel_designer::presentation_page_index() const
{
    return presentation_pages->currentIndex();
}

void TMovrel_designer::set_presentation_page_index(int32_t index)
{
    presentation_pages->setCurrentIndex(index);
}

void TMovrel_designer::clear_presentation_path_references()
{
    presentation_path_refers_to_database = false;
    presentation_path_refers_to_website = false;
}

void TMovrel_designer::take_presentation_folder(const QString& folder)
{
    if (!presentation_path_refers_to_database && !presentation_path_refers_to_website)
        presentation_path = folder;
}

void TMovrel_designer::show_presentation_controls()
{
    for (QWidget* control : std::initializer_list<QWidget*>{presentation_previous, presentation_pages, presentation_next})
        control->show();
    Onresize();
}

TView_list* TMovrel_designer::first_view_page()
{
    return views->count() > 0 ? views->page(0) : nullptr;
}

float TMovrel_designer::drawing_area_ratio() const
{
    return Image1->height() > 0 ? float(Image1->width()) / float(Image1->height()) : 1.0f;
}

Tpresentation_list& TMovrel_designer::presentation()
{
    if (!the_presentation) {
        the_presentation = std::make_unique<Tpresentation_list>(this);
        the_presentation->setWindowTitle(QStringLiteral("Project"));
        the_presentation->create_treeview_item(my_tree_node);
    }
    return *the_presentation;
}

// ---- Changing the page ----

void TMovrel_designer::update_presentation()
{
    if (the_presentation && the_presentation->automatic_save_option && !presentation_path_refers_to_database &&
        !presentation_path_refers_to_website)
        save_presentation_page_left();
    load_presentation_page();
    if (the_presentation)
        last_presentation_index = presentation_pages->currentIndex();
}

void TMovrel_designer::save_presentation_page_left()
{
    const QString name = presentation_pages->itemText(last_presentation_index);
    if (name.isEmpty())
        return;
    const QString page_file = presentation_path + name;
    if (exist(page_file)) {
        const QString backup = local_path(presentation_path + QStringLiteral("backup_") + name);
        QFile::remove(backup);
        // Without its backup the page is not written over.
        if (!QFile::rename(local_path(page_file), backup)) {
            show_message(QStringLiteral("The presentation page could not be saved: no backup of ") + page_file);
            return;
        }
    }
    ObjectSaveDialog.take(page_file);
    save_configuration();
}

void TMovrel_designer::load_presentation_page()
{
    if (presentation_pages->currentIndex() < 0)
        return;
    const QString name = presentation_pages->itemText(presentation_pages->currentIndex());
    if (presentation_path_refers_to_website) {
        const QString local = with_extension_of(
            file_in_application_directory(QStringLiteral("___configuration_download.mvd")), name);
        if (http_download(template_site_address() + presentation_path + name, local))
            OpenDialog1.take(local);
        else
            show_message(QStringLiteral("Download failed - sorry!"));
    } else if (!presentation_path_refers_to_database) {
        OpenDialog1.take(presentation_path + name);
    }
    if (exist(OpenDialog1.file_name)) {
        load_configuration();
        Statusbar->setChecked(false);
        status_panel->hide();
    } else if (the_presentation) {
        show_message(QStringLiteral("Loading of configuration failed!\n\r") + OpenDialog1.file_name);
    }
}

// ---- The presentation menu ----

void TMovrel_designer::Loadpresentation1Click()
{
    Tpresentation_list& show = presentation();
    {
        const design_presentations_unit::automatic_save_paused paused(show);
        // Cancelled, the page shown stays: loading the first page would drop its changes unsaved.
        if (!show.Open1Click())
            return;
        clear_presentation_path_references();
        last_presentation_index = 0;
        if (presentation_pages->count() > 0) {
            presentation_pages->setCurrentIndex(0);
            OpenDialog1.take(presentation_path + presentation_pages->itemText(0));
            load_configuration();
        }
    }
}

void TMovrel_designer::load_project()
{
    Tpresentation_list& show = presentation();
    {
        design_presentations_unit::automatic_save_paused paused(show);
        show.OpenDialog1.take(OpenDialog1.file_name);
        show.OpenDialog1.filter_index = 1;
        show.ObjectSaveDialog.take(OpenDialog1.file_name);
        show.load_configuration();
        paused.keep_off();
        last_presentation_index = 0;
        presentation_pages->setCurrentIndex(presentation_pages->count() > 0 ? 0 : -1);
        OpenDialog1.take(presentation_path + presentation_pages->itemText(0));
        // Loaded with saving paused: the page must not be written over with the configuration
        // shown before the project.
        update_presentation();
    }
    view_command.clear();
}

void TMovrel_designer::Newpresentation1Click()
{
    Tpresentation_list& show = presentation();
    // The file first: Cancel leaves the presentation as it was.
    if (!show.ObjectSaveDialog.execute_save())
        return;
    show.clear();
    show.set_grid();
    show.OpenDialog1.take(show.ObjectSaveDialog.file_name);
    show.take_save_file(show.ObjectSaveDialog.file_name);
    show.save_configuration();
    presentation_path = QFileInfo(local_path(show.ObjectSaveDialog.file_name)).absolutePath() + QStringLiteral("/");
    show_presentation_controls();
    presentation_pages->clear();
}

void TMovrel_designer::Savepresentation1Click()
{
    if (the_presentation)
        the_presentation->Save1Click();
}

void TMovrel_designer::SaveAspresentation1Click()
{
    if (the_presentation)
        the_presentation->SaveAs1Click();
}

void TMovrel_designer::Addconfigurationtopresentation1Click()
{
    if (!the_presentation)
        return;
    // A presentation whose file was never chosen has no folder: its page would land in the working folder.
    if (presentation_path.isEmpty()) {
        show_message(QStringLiteral("The presentation has no folder yet: save it first."));
        return;
    }
    QString name = QFileInfo(OpenDialog1.file_name).fileName();
    if (!dialogs().input_box(QStringLiteral("New presentation page"),
                             QStringLiteral("Enter name of new presentation page: "), name))
        return;
    const QString page_file = presentation_path + name;
    ObjectSaveDialog.take(page_file);
    save_configuration();
    copytoclipboardwmf();
    if (auto* page = dynamic_cast<metafile_view*>(the_presentation->create_element(QStringLiteral("Metafile view")))) {
        page->paste_action(0, 0);
        page->object_name = QFileInfo(page_file).fileName();
    }
    the_presentation->set_grid();
    the_presentation->update_control_from_list();
    OpenDialog1.take(page_file);
    const design_presentations_unit::automatic_save_paused paused(*the_presentation);
    presentation_pages->setCurrentIndex(presentation_pages->count() - 1);
    update_presentation();
}

// ---- PDF documents ----

QSize TMovrel_designer::pdf_pixels(const TView_list& page) const
{
    int32_t width = 0;
    int32_t height = 0;
    set_dina4_pixels(width, height, page.scaling_mode == 1 ? page.aspect_ratio : drawing_area_ratio());
    return {width, height};
}

void TMovrel_designer::generate_pdf_report()
{
    using namespace design_presentations_unit;
    if (views->count() == 0 || !the_report)
        return;
    const QString file_name = pdf_file_name(QStringLiteral("Generate PDF report"));
    if (file_name.isEmpty())
        return;
    const wait_cursor busy;
    const QSize pixels = pdf_pixels(*views->page(0));
    text_view& title = *the_report->the_title;
    pdf_book book;
    for (int32_t i = 0; i < the_report->count(); ++i) {
        generic_view* page = the_report->element(i);
        if (!add_pdf_page(book, pixels))
            return;
        if (!title.name().isEmpty()) {
            title.top = 0;
            title.height = 300;
            title.draw(book.canvas());
            page->left = 400;
            page->top = 400;
            page->width = 9200;
            page->height = 5200;
        } else {
            page->left = 0;
            page->top = 0;
        }
        if (the_report->draw_with_comments)
            page->draw_with_comment(book.canvas());
        else
            page->draw(book.canvas());
    }
    const QByteArray document = book.finish();
    if (!document.isEmpty())
        write_picture_file(file_name, document);
}

void TMovrel_designer::generate_pdf_of_whole_presentation()
{
    using namespace design_presentations_unit;
    const QString file_name = pdf_file_name(QStringLiteral("Generate PDF document of whole presentation"));
    if (file_name.isEmpty())
        return;
    const wait_cursor busy;
    pdf_book book;
    for (int32_t i = 0; i < presentation_pages->count(); ++i) {
        presentation_pages->setCurrentIndex(i);
        update_presentation();
        for (int32_t k = 0; k < views->count(); ++k) {
            TView_list& page = *views->page(k);
            if (!add_pdf_page(book, pdf_pixels(page)))
                return;
            page.compute_data_before_draw();
            page.draw(book.canvas());
        }
    }
    const QByteArray document = book.finish();
    if (!document.isEmpty())
        write_picture_file(file_name, document);
}

void TMovrel_designer::add_page_to_pdf_report()
{
    if (views->count() == 0 || !the_report)
        return;
    copytoclipboardwmf();
    the_report->add_page_from_clipboard();
}
