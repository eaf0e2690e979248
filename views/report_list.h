#pragma once

// The two picture lists of the coating-design main window. The PDF report (Treport_list) is a
// page of "Metafile view" elements, one per report page, with a report title; the selected page
// is shown in a picture beside the grid, and the design window prints the pages into one PDF
// document. The presentation (Tpresentation_list) adds the pages of a coating-design project:
// each element is the thumbnail of one page, a configuration of the presentation folder named
// like the element; the design window's page box lists the same names in the same order. Both
// reach the design window through presentation_owner, their owner; their the_boss stays empty.

#include "views/text_view.h"
#include "views/view_list.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QAction;
class QLabel;
class QWidget;

// The coating-design main window as its report and presentation lists use it.
class presentation_owner {
public:
    virtual ~presentation_owner() = default;
    // The page box: its items, the page names, and the selected one (-1 for none).
    virtual QStringList presentation_page_names() const = 0;
    virtual void set_presentation_page_names(const QStringList& names) = 0;
    virtual int32_t presentation_page_index() const = 0;
    virtual void set_presentation_page_index(int32_t index) = 0;
    // Loads the configuration of the selected page and shows it.
    virtual void update_presentation() = 0;
    // Clears the flags that the presentation path refers to a database or a website.
    virtual void clear_presentation_path_references() = 0;
    // The folder becomes the presentation path unless the path refers to a database or a website.
    virtual void take_presentation_folder(const QString& folder) = 0;
    // "<", ">" and the page box are shown and the window lays itself out again.
    virtual void show_presentation_controls() = 0;
    // The window's drawing as a metafile on the clipboard.
    virtual void copytoclipboardwmf() = 0;
    // The window's first view page; null when it has none.
    virtual TView_list* first_view_page() = 0;
    // Width / height of the window's drawing area.
    virtual float drawing_area_ratio() const = 0;
    // The report pages, title and picture each, into one PDF document.
    virtual void generate_pdf_report() = 0;
};

class Treport_list : public TView_list {
    Q_OBJECT

public:
    // Caption "PDF report"; the picture panel right of the grid; an empty black title; the type
    // selection and the edit button hidden.
    explicit Treport_list(QWidget* owner = nullptr);
    ~Treport_list() override;

    QWidget* image_panel;
    QLabel* report_image;
    QAction* Reporttitle1;
    QAction* Report1;
    // The report title; its name is the title text.
    std::unique_ptr<text_view> the_title;

    // All pages deleted; then "PDF_report_header.emf" of the program folder, when there, as the
    // first page.
    void new_report();
    // A new page holding the clipboard's metafile, named by the page count, selected and shown.
    void add_page_from_clipboard();
    // The selected page (a metafile element) in the picture beside the grid.
    void showobject();
    // The picture keeps the ratio height : width = 0.6 in the panel; then showobject.
    void gridClick();
    // The title text from an input box; Cancel keeps it.
    void Reporttitle1Click();
    // The design window writes the report pages into one PDF document.
    virtual void Report1Click();

    // Draws the selected page on the canvas of that size as showobject shows it: under the title
    // at 4 % from the top left, 92 % large, or filling the picture without title.
    void draw_report_page(drawing_target& canvas, QSize size);

    // The page stream, then from generation 3.36 the title element's stream.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

protected:
    // The owner as coating-design main window; null for another owner.
    presentation_owner* design_window() const;
};

class Tpresentation_list : public Treport_list {
    Q_OBJECT

public:
    // Caption "Presentation"; the menus "Load ZUNA configuration" and, under "&Options",
    // "Automatically save configuration when presentation page changes"; "Paste", "Copy", "Edit",
    // "Automation" and "Source" hidden. Every change of the list through its commands refills the
    // design window's page box.
    explicit Tpresentation_list(QWidget* owner = nullptr);

    QAction* Loadconfiguration1;
    QAction* automatic_save_option_menuitem;
    // When set the design window saves the page's configuration before it shows another page.
    uint8_t automatic_save_option = 0;

    // The open dialog for a project (".zqp") or a page list (".txt"), then load_configuration.
    // False when the dialog was cancelled.
    bool Open1Click();
    // By the filter chosen: 1 the project file, then the page box from the list; 2 the page list
    // file; 3 nothing (false). With the design window as owner its presentation folder becomes
    // the file's and its page controls are shown.
    bool load_configuration() override;
    // The page box from the file, one page a line; the list from the box; the first page shown.
    // Without the design window as owner a message and nothing else.
    void load_text_file();
    // One metafile element per page of the box, named after it, in order.
    void fill_list_from_control();
    // The page box from the names of the list's metafile elements, in order.
    void update_control_from_list();
    // The first page of the box of that name (letter case aside) is selected and shown.
    void switch_to_page(const QString& the_page_name);
    // The same once the event loop runs again: for clicks on view pages, which the page load
    // replaces together with the element clicked.
    void switch_to_page_after_click(const QString& the_page_name);
    // The page's update, then every page shown in turn and its drawing pasted as its thumbnail.
    void Update1Click() override;
    // The grid's selected page shown and its drawing pasted as its thumbnail.
    void Loadconfiguration1Click();
    void toggle_automatic_save_option();
    // generate_pdf_presentation.
    void Report1Click() override;
    // Every page shown in turn and its design window's first view page drawn on an A4 page of
    // the PDF document chosen, at 2500 pixels per inch; written under a temporary name and then
    // renamed. False when nothing was written.
    bool generate_pdf_presentation();

    // Grid edits are ignored.
    void gridSetEditText(int32_t column, int32_t row, const QString& text) override;

    // The report list stream, then the automatic-save byte.
    void store_config(QIODevice& stream) override;
    void load_config(QIODevice& stream) override;

    // One column without header: row r names element r (from 1).
    int32_t list_view_no_columns() override { return 1; }
    QString list_view_header(int32_t) override { return QString(); }
    QString list_view_content(int32_t row, int32_t column) override;
    float list_view_column_offset_fraction(int32_t) override { return 0.0f; }
    float list_view_column_width_fraction(int32_t) override { return 1.0f; }
    int32_t list_view_column_alignment(int32_t column) override { return column == 1 ? -1 : 0; }

private:
    // Selects the page in the box and lets the design window show it and copy its drawing to the
    // clipboard, which element index takes as its thumbnail.
    void refresh_thumbnail(presentation_owner& owner, int32_t page, int32_t index);
};
