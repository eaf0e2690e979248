/*
 * Keeps one page of view elements as an ordered list that is edited in a table window, drawn on a
 * canvas and stored in streams and item files. made_element creates and wires an element by type
 * name; page loading puts each into the list at once through create_element, while item files are
 * read whole by read_elements before insert_elements takes them over. List order is also drawing
 * order, so later elements lie on top and element_under searches backwards. Table rows count from
 * 1 and list indexes from 0, so commands on the selected element use grid_row - 1.
 */
#include "views/view_list.h"

#include "fitting/final_number_list.h"
#include "fitting/fit_parameter.h"
#include "fitting/fit_parameter_list.h"
#include "fitting/fit_parameter_selector.h"
#include "fitting/function_list.h"
#include "fitting/special_computations_list.h"
#include "foundation/byte_stream.h"
#include "foundation/file_in_memory.h"
#include "foundation/folders.h"
#include "foundation/input_dialogs.h"
#include "foundation/message_board.h"
#include "foundation/modal_dialog.h"
#include "foundation/number_text.h"
#include "foundation/object_generation.h"
#include "foundation/stream_string.h"
#include "foundation/user_dialogs.h"
#include "foundation/wait_cursor.h"
#include "objects/grid_drag.h"
#include "objects/stream_content_error.h"
#include "layers/layer_controller.h"
#include "spectra/spectrometer_device.h"
#include "views/field_view.h"
#include "views/value_views.h"
#include "views/formel_dialog.h"
#include "views/int_quant_view.h"
#include "views/parameter_views.h"
#include "views/view_element_factory.h"
#include "views/view_mode_dialog.h"
#include "views/view_owner.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QSaveFile>
#include <QTableView>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// Generations at which the page stream gained a block. store_config tests them against
// program_object_version and read_behind_list_section against file_object_version. The blocks
// carry no tags or lengths, so a changed threshold would shift everything read after it in
// existing streams.
constexpr long double column_7_width_from = 2.34L;
constexpr long double dimensions_from = 2.85L;
constexpr long double comments_switch_from = 3.36L;
constexpr long double password_from = 4.88L;

// An element's record starts with its type name in a field of this fixed size, and the element's
// own stream follows directly. load_action, read_elements and least_item_bytes all count on this
// width.
constexpr qint64 type_bytes = 31;
// The shortest element stream: an empty name (its count) and the four frame values.
constexpr qint64 least_element_bytes = 4 + 4 * 4;

// Index 0 is the column before the named ones, and 1 to 7 match column_name. stored_columns
// announces seven widths (0 to 6) to the base class; the eighth, at index 7, has a block of its
// own from generation 2.34 on.
const std::vector<int32_t> page_column_widths{20, 104, 51, 50, 54, 54, 147, 113};
constexpr int32_t list_stream_columns = 7;

const char* const separator = "--------------------";

// The new-element list, in the order the window offers it.
QStringList new_element_list()
{
    // These texts are also the type names: New_buttonClick compares the chosen text with the
    // type_spec of the new element. Rewording an entry here without changing the type name it
    // stands for therefore breaks that type.
    const char* const names[] = {
        "Text view", "Label", "Lines", "List view", "Text grid", separator, "Rectangle", "Grid", "Ellipse", "Beam",
        "Light source", "Detector", "Goniometer", "Plateau", "Polygon", "Background", "Color gradient (vertical)",
        "Color gradient (horizontal)", separator, "Field view", "x-y chart", "Multiple spectra view",
        "Measurement series", "Spectrometer view", "Bitmap view", "Bitmap view (no stretch)", "Slide show",
        "Metafile view", "Video view", separator, "Parameter view", "Parameter slider", "Horizontal bar",
        "Vertical bar", "Fit parameters", "Value to color", separator, "Workbook text", separator,
        "Workbook graph (columns)", "Workbook graph (rows)", "Workbook histogram (rows)", separator,
        "Batch control graph (columns)", "Batch control graph (rows)", "Batch control results view",
        "Batch control check results", "Batch control histogram (rows)", separator, "Special computation view",
        "Spectrometer status", separator, "Sample view", "Glazing view", "Deviation view", "Fit parameter set view",
        "Rating view", "Version view", "Database path view", "Error messages view", "External fit view", separator,
        "Start button", "Start/Stop action text", "Clock view", "Automation button", "Touch field",
        "Parameter animation button", "Parameter variation button", "Parameter fluctuation button", separator,
        "Presentation control", "Next configuration button", "Previous configuration button", separator,
        "Acquire button", separator, "Script", "Script collection", "Script grid", "Active layer stack view",
        "Active material list view", separator, "Next view button", "Previous view button", "Jump to view",
        separator, "Launch external file", "Jump to configuration", "Jump to configuration list",
        "Presentation page link", "Launch file in presentation folder", separator, "Jump to FTP configuration",
    };
    QStringList list;
    for (const char* name : names)
        list << QString::fromLatin1(name);
    return list;
}

// A stored element whose type no class answers to: its stream has no length, so reading stops there.
class unknown_element_error : public stream_content_error {
public:
    // The bare type is kept beside the finished message because read_elements words its own error
    // for item files, where the text about a partly read configuration would not apply.
    unknown_element_error(const QString& page_caption, const QString& type)
        : stream_content_error((QStringLiteral("The view \"") + page_caption +
                                QStringLiteral("\" holds an element of the unknown type \"") + type +
                                QStringLiteral("\"; the configuration was read only up to it."))
                                   .toStdString()),
          type_(type)
    {
    }
    const QString& type() const { return type_; }

private:
    QString type_;
};

// Leaves a new element where it is made when that place is free, else moves it to the first free
// place of the page, top to bottom and left to right, at its own size or, where none is free,
// smaller; the other elements stay where they are. A page without
// room leaves it where it is and says so.
void place_where_there_is_room(const TView_list& page, generic_view& added)
{
    // The search treats the page as 10000 by 10000 units and tries a place every 100 units in both
    // directions.
    constexpr int32_t whole = 10000;
    constexpr int32_t step = 100;
    // Elements covering most of the page are its background, which others lie on by design.
    constexpr long long background_area = 9LL * whole * whole / 10;
    // Only visible elements take up room. With the limit at 90,000,000 square units, one of 9500 x
    // 9500 (90,250,000) counts as background and is ignored, while one of 9000 x 9000 (81,000,000)
    // blocks its place. The product is formed in 64 bits because the sizes are not limited here.
    std::vector<QRect> taken;
    for (int32_t i = 0; i < page.count(); ++i)
        if (const generic_view* other = page.element(i);
            other && other != &added && other->visible && 1LL * other->width * other->height < background_area)
            taken.emplace_back(other->left, other->top, other->width, other->height);
    // Rectangles that merely touch do not intersect: a QRect at left 0 with width 100 ends at 99,
    // so a place starting at 100 right beside it is free.
    const auto free_at = [&taken](const QRect& place) {
        return std::none_of(taken.begin(), taken.end(), [&place](const QRect& other) { return other.intersects(place); });
    };
    if (free_at(QRect(added.left, added.top, added.width, added.height)))
        return;
    // The element's own size first, then smaller down to a twentieth of the page either way.
    for (QSize size(std::clamp(added.width, 1, whole), std::clamp(added.height, 1, whole));;
         size = QSize(std::max(size.width() / 2, whole / 20), std::max(size.height() / 2, whole / 20))) {
        // One round per size. An element 4000 units wide and high is tried at 4000, 2000, 1000 and
        // 500; the last round alone has 96 x 96 places. The first hit wins, so the highest free
        // place is taken, and the leftmost one at that height.
        for (int32_t top = 0; top + size.height() <= whole; top += step)
            for (int32_t left = 0; left + size.width() <= whole; left += step)
                if (free_at(QRect(QPoint(left, top), size))) {
                    added.left = left;
                    added.top = top;
                    added.width = size.width();
                    added.height = size.height();
                    return;
                }
        // Halving stops at 500 units for each side, so both sides reach this limit sooner or later
        // and the loop ends even on a full page.
        if (size.width() <= whole / 20 && size.height() <= whole / 20)
            break;
    }
    show_message(QStringLiteral("The page has no free room for the new element: it lies over others; move it "
                                "or change its place in the element table."));
}

}  // namespace

TView_list::TView_list(QWidget* owner) : Tgeneric_list(owner)
{
    setWindowTitle(QStringLiteral("Views"));
    item_kinds.clear();
    type_selection_texts = new_element_list();
    set_columns(page_column_widths);
    // The step uses the base window's actions and grid->viewport(), so it can run only once those
    // exist; element_at shows that grid may be null. The menus are built before set_grid is
    // called.
    add_window_step([this] {
        append_item->setVisible(false);
        exportusingoldfileformat1->setVisible(false);
        Duplicate1->setVisible(true);
        build_page_menus();
        set_grid();
        for (const char* format :
             {material_drag_format, term_drag_format, spectrum_drag_format, layer_stack_drag_format,
              device_recording_drag_format, special_computation_drag_format, integral_quantity_drag_format,
              optical_function_drag_format, final_number_drag_format, tree_object_drag_format})
            accept_drags(*grid->viewport(), format);
    });
}

TView_list::~TView_list() = default;

void TView_list::build_page_menus()
{
    Exportitems1 = File1->addAction(QStringLiteral("Export items"));
    QMenu* import = File1->addMenu(QStringLiteral("Import items ..."));
    Importitems_top = import->addAction(QStringLiteral("... at top"));
    Importitems_above = import->addAction(QStringLiteral("... above selected object"));
    Importitems_below = import->addAction(QStringLiteral("... below selected object"));
    Importitems_bottom = import->addAction(QStringLiteral("... at bottom"));
    Options1 = File1->addMenu(QStringLiteral("&Options"));
    Password1 = Options1->addAction(QStringLiteral("Password"));
    Mode1 = Options1->addAction(QStringLiteral("Mode"));
    Paste1 = MainMenu1->addAction(QStringLiteral("Paste"));
    Copy1 = MainMenu1->addAction(QStringLiteral("Copy"));
    Export1 = MainMenu1->addAction(QStringLiteral("Export"));
    Automation1 = MainMenu1->addAction(QStringLiteral("Automation"));
    Source1 = MainMenu1->addAction(QStringLiteral("Source"));
    Snaptogrids1 = MainMenu1->addAction(QStringLiteral("Snap to grids"));
    Comment1 = MainMenu1->addAction(QStringLiteral("Comment"));

    connect(Exportitems1, &QAction::triggered, this, [this] { export_items_click(); });
    connect(Importitems_top, &QAction::triggered, this, [this] { import_items_click(view_import_position::top); });
    connect(Importitems_above, &QAction::triggered, this,
            [this] { import_items_click(view_import_position::above_selected); });
    connect(Importitems_below, &QAction::triggered, this,
            [this] { import_items_click(view_import_position::below_selected); });
    connect(Importitems_bottom, &QAction::triggered, this,
            [this] { import_items_click(view_import_position::bottom); });
    connect(Password1, &QAction::triggered, this, [this] { edit_password(); });
    connect(Mode1, &QAction::triggered, this, [this] { edit_mode(); });
    connect(Paste1, &QAction::triggered, this, [this] { paste_action(); });
    connect(Copy1, &QAction::triggered, this, [this] { copy_action(); });
    connect(Export1, &QAction::triggered, this, [this] { export_action(); });
    connect(Automation1, &QAction::triggered, this, [this] { edit_automation(); });
    connect(Source1, &QAction::triggered, this, [this] { parameter_binding(); });
    connect(Snaptogrids1, &QAction::triggered, this, [this] { snap_to_grids(); });
    connect(Comment1, &QAction::triggered, this, [this] { edit_comment(); });
    // Drops whatever the base class connected to Update1, so that a click runs update_click alone
    // and not both handlers.
    disconnect(Update1, nullptr, nullptr, nullptr);
    connect(Update1, &QAction::triggered, this, [this] { update_click(); });
}

// Gives null when the item is no generic_view. Callers that take a row from the table test for
// this; loops over 0 to count() - 1 mostly use the result unchecked, which relies on the list
// holding nothing but view elements.
generic_view* TView_list::element(int32_t index) const
{
    return dynamic_cast<generic_view*>(item(index));
}

// The table's row 0 is the header, so row 3 is the element at index 2. Without a selected element
// the result is null, and the menu commands then do nothing.
generic_view* TView_list::selected_element() const
{
    return element(grid_row - 1);
}

view_owner* TView_list::engine_owner() const
{
    return engine_window_of(the_boss);
}

// ---- Creating elements ----

std::unique_ptr<generic_view> TView_list::made_element(const QString& new_type)
{
    // The caller owns the result, which is not in the list yet. This lets read_elements discard a
    // half-read file without touching the page.
    std::unique_ptr<generic_view> made = create_view_element_of_type(new_type);
    if (!made) {
        show_message(QStringLiteral("View controller warning: Object of type ") + new_type +
                     QStringLiteral(" could not be created!"));
        return nullptr;
    }
    // Both back pointers are set before the wiring and before any load_config, so the element can
    // already reach its window and its page in those calls.
    made->the_boss = the_boss;
    made->owner = this;
    // The row is used without a test, so each type that the factory can create must also have a
    // row in this table.
    const view_element_row* row = find_view_element_row(new_type);
    auto* wired = dynamic_cast<view_element_wiring*>(made.get());
    // An element that needs the engine is still returned when there is none: the user gets a
    // message and the element stays unwired. Other wired types get the_boss whatever kind of
    // window it is.
    if (row->wiring == view_wiring::engine_owner && !engine_owner())
        show_message(QStringLiteral("Error! KELDO was not found as owner of this object."));
    else if (row->wiring != view_wiring::none && wired)
        wired->wire_on_creation(the_boss);
    return made;
}

generic_view* TView_list::create_element(const QString& new_type)
{
    std::unique_ptr<generic_view> made = made_element(new_type);
    if (!made)
        return nullptr;
    // The raw pointer is taken before the move, since the list owns the element afterwards. It
    // stays valid only as long as the element is in the list.
    generic_view* created = made.get();
    const int32_t current_row = grid_row;
    // insert_item runs with grid_row at 0, so the new element does not go in relative to the
    // user's selected row; the row is put back afterwards. Page loading depends on this, as each
    // stored element passes through here and has to keep its order.
    grid_row = 0;
    insert_item(std::move(made));
    grid_row = current_row;
    return created;
}

void TView_list::new_item(const QString& new_type)
{
    create_element(new_type);
}

void TView_list::add_object(const QString& new_type)
{
    if (generic_view* added = create_element(new_type)) {
        // The element gets its place and name before the dialog opens, so edit shows the final
        // values and the user can still change them.
        place_where_there_is_room(*this, *added);
        added->object_name = QStringLiteral("New object");
        added->edit();
    }
}

// ---- Streams ----

void TView_list::store_config(QIODevice& stream)
{
    // The blocks after the list section must be written in the order and under the thresholds that
    // read_behind_list_section uses. At generation 3.0, for example, the eighth width and the
    // dimensions are written, but not the comment switch (3.36) or the password (4.88).
    Tgeneric_list::store_config(stream);
    const float generation = program_object_version;
    if (generation_at_least(generation, column_7_width_from))
        write_int32(stream, col_widths[list_stream_columns]);
    if (generation_at_least(generation, dimensions_from)) {
        write_int32(stream, scaling_mode);
        write_single(stream, x_size);
        write_single(stream, y_size);
    }
    if (generation_at_least(generation, comments_switch_from))
        write_uint8(stream, draw_with_comments);
    if (generation_at_least(generation, password_from))
        save_string_to_stream(password, stream);
}

void TView_list::load_config(QIODevice& stream)
{
    // Only the unknown type is handled here; other read errors pass straight through and leave the
    // page blocks as they are. The error is thrown on after the reset so that the caller learns
    // that the page is incomplete.
    try {
        Tgeneric_list::load_config(stream);
    } catch (const unknown_element_error&) {
        // The stream ends at the unknown element: the page blocks behind the elements are those of
        // a stream that holds none.
        take_page_blocks(page_blocks{});
        throw;
    }
}

int32_t TView_list::stored_columns() const
{
    // One less than the number of widths the page has: the eighth is stored behind the list
    // section, which keeps that section the same for all generations.
    return list_stream_columns;
}

void TView_list::read_behind_list_section(QIODevice& stream)
{
    const float generation = file_object_version;
    // Everything is read into a local set first and taken over in one go. If the stream ends in
    // the middle, the exception leaves the page's own fields unchanged. Blocks that the file's
    // generation lacks keep the defaults of page_blocks.
    page_blocks read;
    if (generation_at_least(generation, column_7_width_from))
        read.column_7_width = read_int32(stream);
    if (generation_at_least(generation, dimensions_from)) {
        read.scaling_mode = read_int32(stream);
        read.x_size = read_single(stream);
        read.y_size = read_single(stream);
    }
    if (generation_at_least(generation, comments_switch_from))
        read.draw_with_comments = read_uint8(stream);
    if (generation_at_least(generation, password_from))
        load_string_from_stream(read.password, stream);
    take_page_blocks(read);
}

void TView_list::take_page_blocks(const page_blocks& read)
{
    // The width is optional: a stream without it leaves the present width alone, whereas the other
    // values fall back to their defaults. The size test guards index 7 in case the table has fewer
    // than eight widths.
    if (read.column_7_width && col_widths.size() > size_t(list_stream_columns))
        col_widths[list_stream_columns] = *read.column_7_width;
    scaling_mode = read.scaling_mode;
    x_size = read.x_size;
    y_size = read.y_size;
    // Derived from the two sizes and not stored, so it has to be computed again wherever they
    // change, as edit_mode also does.
    aspect_ratio = x_size / y_size;
    original_name = name();
    draw_with_comments = read.draw_with_comments;
    password = read.password;
    data_changed = true;
}

void TView_list::load_action(int32_t, QIODevice& stream)
{
    type_name stored_type;
    read_bytes(stream, stored_type.bytes.data(), type_bytes);
    // The element joins the list before its own stream is read. An unknown type ends the reading,
    // because without its class nobody knows how many bytes to skip to reach the next record.
    generic_view* loaded = create_element(stored_type.text());
    if (!loaded)
        throw unknown_element_error(name(), stored_type.text());
    if (read_debug_info)
        read_debug_info_message(QStringLiteral("view element created: ") +
                                QString::fromLatin1(stored_type.bytes.data(), type_bytes));
    loaded->load_config(stream);
    data_changed = true;
}

qint64 TView_list::least_item_bytes() const
{
    // 31 bytes of type name plus 20 bytes of the shortest element stream give 51. read_elements
    // uses this to refuse a count that the rest of the stream cannot hold; 100 elements, for
    // instance, need at least 5100 bytes.
    return type_bytes + least_element_bytes;
}

void TView_list::after_list_read(bool)
{
    // Pointers are resolved once for the whole list and not per element in load_action, so that
    // the complete page is there when elements look up what they refer to.
    update_pointers();
    update_int_quant_pointers();
}

// ---- View item files ----

namespace {

// Writes the file under a temporary name and renames it when complete.
bool write_items_file(const QString& file_name, const std::function<void(QIODevice&)>& write)
{
    QSaveFile file(local_path(file_name));
    if (!file.open(QIODevice::WriteOnly)) {
        show_message(QStringLiteral("Error: ") + file_name + QStringLiteral(" could not be written!"));
        return false;
    }
    try {
        write(file);
    } catch (const std::exception&) {
        // A cancelled QSaveFile makes commit fail, so an exception while writing ends in the same
        // message and false result below, and a file that existed under this name keeps its old
        // content.
        file.cancelWriting();
    }
    if (!file.commit()) {
        show_message(QStringLiteral("Error: ") + file_name + QStringLiteral(" could not be written!"));
        return false;
    }
    return true;
}

}  // namespace

bool TView_list::export_items(const QString& file_name)
{
    // The layout is the generation as a single, the count in 16 bits, then the elements.
    // import_items reads exactly this. The file of export_item has a 32-bit count instead, and
    // nothing in either file tells them apart.
    return write_items_file(file_name, [this](QIODevice& file) {
        write_single(file, program_object_version);
        write_int16(file, int16_t(count()));
        for (int32_t i = 0; i < count(); ++i)
            store_action(i, file);
    });
}

bool TView_list::export_item(int32_t item_index, const QString& file_name)
{
    if (!element(item_index))
        return false;
    // Same layout as export_items except for the 32-bit count, which append_items expects. Reading
    // such a file with import_items would leave two bytes of the count in front of the first type
    // name.
    return write_items_file(file_name, [this, item_index](QIODevice& file) {
        write_single(file, program_object_version);
        write_int32(file, 1);
        store_action(item_index, file);
    });
}

std::optional<TView_list::element_list> TView_list::read_elements(QIODevice& stream, int32_t count)
{
    // All or nothing: the elements stay in this local list until the last one is read, and any
    // error destroys them with it. The page is unchanged then, the user has seen a message, and
    // the caller gets nullopt.
    element_list read;
    try {
        // Checked before anything is created, so a damaged count fails at once. Negative counts
        // are refused separately because their product would pass the size test.
        if (count < 0 || count * least_item_bytes() > bytes_left(stream))
            throw stream_read_error();
        for (int32_t k = 0; k < count; ++k) {
            type_name stored_type;
            read_bytes(stream, stored_type.bytes.data(), type_bytes);
            std::unique_ptr<generic_view> element = made_element(stored_type.text());
            if (!element)
                throw unknown_element_error(name(), stored_type.text());
            element->load_config(stream);
            read.push_back(std::move(element));
        }
    } catch (const unknown_element_error& error) {
        // This handler has to stand before the general one, which would otherwise catch the error
        // too and show the page-loading text.
        show_message(QStringLiteral("Error: the view items could not be read (the element type \"") + error.type() +
                     QStringLiteral("\" is unknown)."));
        return std::nullopt;
    } catch (const std::exception& error) {
        show_message(QStringLiteral("Error: the view items could not be read (") + QString::fromUtf8(error.what()) +
                     QStringLiteral(")."));
        return std::nullopt;
    }
    return read;
}

void TView_list::insert_elements(element_list elements, int32_t at)
{
    // Clamping makes any position usable: below 0 means the top and beyond the end means the
    // bottom.
    at = std::clamp(at, 0, count());
    // Advancing the position with each insertion keeps the order of the file: A and B put at 1
    // into X, Y give X, A, B, Y.
    for (std::unique_ptr<generic_view>& moved : elements)
        the_list.insert(the_list.begin() + at++, std::move(moved));
    // One row more than there are elements, for the header. The count is only raised here, never
    // lowered.
    row_count = std::max(row_count, count() + 1);
    data_changed = true;
    // Done after all insertions, since elements behind the insertion point have moved and the new
    // ones are not resolved yet.
    update_pointers();
    update_int_quant_pointers();
    update_my_tree_node();
    table_changed();
}

bool TView_list::import_items(const QString& file_name, view_import_position position)
{
    QBuffer file;
    if (!read_whole_file(local_path(file_name), file)) {
        show_message(QStringLiteral("Error: ") + file_name + QStringLiteral(" could not be opened!"));
        return false;
    }
    const wait_cursor busy;
    std::optional<element_list> read;
    try {
        // Has to be set before the elements are read, because loading code such as
        // read_behind_list_section decides by it which blocks to expect. A file of a later
        // generation is refused, as it may hold blocks this program cannot read.
        file_object_version = read_single(file);
        if (file_object_version > program_object_version) {
            show_message(QStringLiteral("Error: Object version in file younger than program version!"));
            return false;
        }
        // Only the two header reads can end in the handler below; read_elements reports its own
        // errors and returns nullopt.
        read = read_elements(file, read_int16(file));
    } catch (const stream_read_error&) {
        show_message(QStringLiteral("Error: the view items could not be read (the file is too short)."));
        return false;
    }
    if (!read)
        return false;
    // The selection is turned into an index before anything is inserted. With row 3 selected the
    // index is 2, so "above" inserts at 2 and "below" at 3. Without a valid selection both fall
    // back to the bottom.
    const int32_t selected = grid_row - 1;
    const bool has_selection = selected >= 0 && selected < count();
    int32_t at = count();
    if (position == view_import_position::top)
        at = 0;
    else if (position == view_import_position::above_selected && has_selection)
        at = selected;
    else if (position == view_import_position::below_selected && has_selection)
        at = selected + 1;
    insert_elements(std::move(*read), at);
    grid_col = 1;
    return true;
}

bool TView_list::append_items(const QString& file_name)
{
    QBuffer file;
    if (!read_whole_file(local_path(file_name), file))
        return false;
    std::optional<element_list> read;
    try {
        file_object_version = read_single(file);
        // The count has 32 bits here, matching export_item and not export_items.
        read = read_elements(file, read_int32(file));
    } catch (const stream_read_error&) {
        show_message(QStringLiteral("Error: the view items could not be read (the file is too short)."));
        return false;
    }
    if (!read)
        return false;
    insert_elements(std::move(*read), count());
    // Rows count from 1, so count() is the row of the last element, which selects what was just
    // appended.
    grid_row = count();
    grid_col = 1;
    table_changed();
    return true;
}

void TView_list::duplicate_item()
{
    const int32_t index = grid_row - 1;
    if (!element(index))
        return;
    // The copy is made by a round trip through a temporary item file, so it carries what the
    // element's class stores and loads, and nothing else. It lands at the end of the list and
    // becomes the selected element. The file is removed whether or not the steps succeed.
    const QString transfer = temporary_filename(application_directory());
    if (export_item(index, transfer))
        append_items(transfer);
    QFile::remove(local_path(transfer));
}

// ---- The grid ----

QString TView_list::column_name(int32_t column)
{
    static const char* const names[] = {"Name", "Left", "Top", "Width", "Height", "Source", "Type"};
    // Columns count from 1; column 0 and anything above 7 have an empty title.
    return column >= 1 && column <= 7 ? QString::fromLatin1(names[column - 1]) : QString();
}

QString TView_list::cell_name(int32_t row, int32_t column)
{
    generic_view* shown = element(row - 1);
    return shown ? shown->column_name(column) : QString();
}

// The arguments come as column, row here, while cell_name and cell_editable take row, column. The
// repaint also follows a refused text, so the cell goes back to showing the element's real value.
void TView_list::gridSetEditText(int32_t column, int32_t row, const QString& text)
{
    generic_view* edited = element(row - 1);
    if (edited && edited->accept_value(column, text))
        data_changed = true;
    repaint_table();
}

bool TView_list::cell_editable(int32_t row, int32_t column) const
{
    // Name, Left, Top, Width and Height can be typed in. Source and Type, columns 6 and 7, are
    // display only.
    return element(row - 1) && column >= 1 && column <= 5;
}

void TView_list::edit_item()
{
    if (generic_view* edited = selected_element())
        edited->edit();
}

// ---- Run time ----

void TView_list::draw(drawing_target& canvas)
{
    // Drawn from the first to the last, so an element covers those before it in the list. A
    // background therefore belongs at the top of the table.
    for (int32_t i = 0; i < count(); ++i) {
        generic_view* drawn = element(i);
        if (draw_with_comments)
            drawn->draw_with_comment(canvas);
        else
            drawn->draw(canvas);
    }
}

void TView_list::compute_data_before_draw()
{
    for (int32_t i = 0; i < count(); ++i)
        element(i)->update_data_before_drawing();
}

void TView_list::update_pointers()
{
    for (int32_t i = 0; i < count(); ++i) {
        generic_view* updated = element(i);
        read_debug_info_message(updated->name() + QStringLiteral(": Before update pointers"));
        updated->update_pointers();
        read_debug_info_message(updated->name() + QStringLiteral(": Update pointers finished"));
    }
}

bool TView_list::view_contains_temperature_object()
{
    // The leading :: is needed to reach the free function; the plain name would find this member
    // instead.
    return ::view_contains_temperature_object(*this);
}

void TView_list::update_int_quant_pointers()
{
    for (int32_t i = 0; i < count(); ++i)
        element(i)->update_int_quant_pointers();
}

void TView_list::autoscale_fields()
{
    for (int32_t i = 0; i < count(); ++i)
        element(i)->autoscale_fields();
}

int32_t TView_list::element_under(int32_t x, int32_t y) const
{
    // Searches from the last element backwards, so where elements overlap the one drawn on top is
    // found. The result is an index from 0, or -1 when nothing lies under the point.
    for (int32_t i = count() - 1; i >= 0; --i)
        if (element(i)->selected(x, y))
            return i;
    return -1;
}

void TView_list::snap_to_grids()
{
    // Each element snaps to the closest grid before it in the list. In the order label, grid,
    // text, second grid, beam, the label stays put, the text and the second grid snap to the first
    // grid, and the beam snaps to the second. Moving a grid in the list thus changes which
    // elements it governs.
    generic_view* grid = nullptr;
    for (int32_t i = 0; i < count(); ++i) {
        generic_view* snapped = element(i);
        if (grid)
            snapped->snap_to_grid(grid);
        if (dynamic_cast<view_grid_cells*>(snapped))
            grid = snapped;
    }
    if (view_owner* engine = engine_owner())
        engine->update_plot();
    repaint_grid();
}

bool TView_list::delete_ok(generic_keldo_object* the_object)
{
    bool all_agree = true;
    // The call stands left of && on purpose: every element is asked even after one has refused.
    // With the operands swapped, the rest would be skipped.
    for (int32_t i = 0; i < count(); ++i)
        all_agree = element(i)->delete_ok(the_object) && all_agree;
    return all_agree;
}

void TView_list::process_automation_step(const QDateTime& the_time, int32_t automation_time, int32_t automation_step)
{
    for (int32_t i = 0; i < count(); ++i)
        element(i)->process_automation_step(the_time, automation_time, automation_step);
}

void TView_list::broadcast(const QString& message)
{
    for (int32_t i = 0; i < count(); ++i)
        element(i)->handle_broadcast_message(message);
}

// ---- Commands of the window ----

void TView_list::export_items_click()
{
    int filter_index = 1;
    QString chosen = dialogs().save_file_name(QString(), items_file_name, QString::fromLatin1(view_items_filter),
                                              filter_index);
    if (chosen.isEmpty())
        return;
    // The extension is added only when the name has none, so one typed by the user is kept. The
    // complete name is remembered and offered by the next export or import dialog.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".vwi");
    items_file_name = chosen;
    const wait_cursor busy;
    export_items(chosen);
}

void TView_list::import_items_click(view_import_position position)
{
    int filter_index = 1;
    const QString chosen =
        dialogs().open_file_name(QString(), items_file_name, QString::fromLatin1(view_items_filter), filter_index);
    if (chosen.isEmpty())
        return;
    items_file_name = chosen;
    import_items(chosen, position);
    repaint_grid();
}

void TView_list::edit_password()
{
    QString answer = password;
    if (dialogs().password_box(QStringLiteral("Password protection"), QStringLiteral("Enter password: "), answer))
        password = answer;
}

bool TView_list::verify_password()
{
    // Cancelling counts as a failure, and the comparison is exact, letter case included. The
    // question is asked each time, so whether a page needs it is up to the caller.
    QString answer;
    return dialogs().password_box(QStringLiteral("Password protection"),
                                  QStringLiteral("This view is password protected. Enter password: "), answer) &&
           answer == password;
}

void TView_list::edit_mode()
{
    Tview_mode_dialog dialog(this);
    dialog.setWindowTitle(windowTitle());
    dialog.set_values(scaling_mode, x_size, y_size, draw_with_comments != 0);
    // The dialog comes back after each refused input with its problem shown, until the values are
    // taken or the user cancels. The comment switch is taken over only together with valid sizes.
    while (run_modal(dialog) == QDialog::Accepted) {
        QString problem;
        if (dialog.take_values(scaling_mode, x_size, y_size, problem)) {
            draw_with_comments = dialog.draw_with_comments() ? 1 : 0;
            break;
        }
        show_message(problem);
    }
    aspect_ratio = x_size / y_size;
}

void TView_list::edit_comment()
{
    if (generic_view* commented = selected_element()) {
        edit_memo_string(QStringLiteral("Change object comment"), commented->comment);
        data_changed = true;
    }
}

void TView_list::edit_automation()
{
    generic_view* moved = selected_element();
    if (!moved)
        return;
    Tformel_dialog dialog(this);
    dialog.my_caption = QStringLiteral("View automation settings");
    dialog.my_description = QStringLiteral(
        "Enter expressions for time development. The formula symbol time is the elapsed automation time in ms.");
    dialog.left = moved->left_formula;
    dialog.width = moved->width_formula;
    dialog.top = moved->top_formula;
    dialog.height = moved->height_formula;
    dialog.user_interaction();
    if (dialog.result() != QDialog::Accepted)
        return;
    // Text and tree have to change together. The old tree is released first; an empty text ends
    // there and no expression is parsed. A text that cannot be parsed is kept, so the user can
    // correct it later, but it has no tree.
    const auto take = [](const QString& text, QString& formula, formula_tree& tree) {
        formula = text;
        delete_function(tree);
        if (text.isEmpty())
            return;
        tree = FunktionsAnalyse(text);
        if (!tree)
            show_message(QStringLiteral("Error processing the expression ") + text);
    };
    take(dialog.left, moved->left_formula, moved->left_func);
    take(dialog.width, moved->width_formula, moved->width_func);
    take(dialog.top, moved->top_formula, moved->top_func);
    take(dialog.height, moved->height_formula, moved->height_func);
    data_changed = true;
}

void TView_list::New_buttonClick()
{
    const QString chosen = Type_selection ? Type_selection->currentText() : QString();
    // Tgeneric_list::New_buttonClick returns nothing, so the new element is found by comparing the
    // list before and after. The pointers are only compared, never followed.
    std::vector<const generic_view*> before;
    for (int32_t i = 0; i < count(); ++i)
        before.push_back(element(i));
    Tgeneric_list::New_buttonClick();
    // The user's new element goes where the page has room; elements made by loads, drops and scripts
    // keep the places they are given.
    for (int32_t i = 0; i < count(); ++i)
        if (generic_view* added = element(i); added && std::find(before.begin(), before.end(), added) == before.end())
            place_where_there_is_room(*this, *added);
    // The new element is expected at the end of the list. Comparing the type with the chosen text
    // keeps a parameter view that was already last from being bound again when another type was
    // chosen.
    parameter_view* added = last_parameter_view();
    if (!added || added->type_spec.text() != chosen)
        return;
    bind_parameter_view(*added);
    // A plain parameter view is finished once it is bound. The other parameter elements, such as
    // the slider, also open their own dialog.
    if (chosen != QLatin1String("Parameter view"))
        added->edit();
    repaint_grid();
}

void TView_list::parameter_binding()
{
    if (auto* bound = dynamic_cast<parameter_view*>(selected_element()))
        bind_parameter_view(*bound);
    repaint_grid();
}

bool TView_list::bind_parameter_view(parameter_view& element)
{
    // False covers a missing engine, a list of another kind, a cancelled dialog and a target the
    // view cannot show; the element is left as it was in all of these cases.
    view_owner* engine = engine_owner();
    auto* fits = engine ? dynamic_cast<Tfit_parameter_list*>(engine->source_list(view_source_list::fit_parameters))
                        : nullptr;
    if (!fits)
        return false;
    Tfit_parameter_selector dialog(this);
    dialog.setWindowTitle(QStringLiteral("Parameter view selection"));
    dialog.variation_flag = true;
    fit_parameter chosen;
    if (!fits->process_fp_selector_dialog(dialog, &chosen))
        return false;
    int32_t object = -1;
    int32_t subobject = -1;
    int32_t subsubobject = -1;
    // Turns the chosen parameter into list positions, which is what the view stores. How many of
    // the three numbers are used depends on the mode: a term needs object and subobject, a
    // material only object.
    fits->fit_parameter_pointer_to_numbers(chosen, chosen.mode, object, subobject, subsubobject);
    // A parameter inside a Kramers-Kronig term is counted from that inner term in the fit
    // parameter; the view counts it through the whole term.
    const int32_t number = chosen.parameter + chosen.my_kkr_suscept_parameter_offset;
    switch (chosen.mode) {
    case target_material:
        element.set_df_parameter(object, number);
        break;
    case target_term:
        element.set_suscept_parameter(object, subobject, number);
        break;
    case target_layer:
        element.set_layer_parameter(object, number);
        break;
    case target_spectrum:
        element.set_spectrum_parameter(object, number);
        break;
    case target_master:
        element.set_master_parameter(object);
        break;
    default:
        return false;
    }
    data_changed = true;
    return true;
}

void TView_list::update_click()
{
    // The order matters: the parameter list and the data are brought up to date before the plot
    // that shows them is drawn.
    if (view_owner* engine = engine_owner()) {
        engine->update_fit_para_list();
        engine->update_data();
        engine->update_plot();
    }
    repaint_grid();
}

void TView_list::copy_action()
{
    if (generic_view* copied = selected_element())
        copied->copy_action();
}

void TView_list::paste_action()
{
    // A menu command has no mouse position, so the point (0, 0) is passed. Elements that act on
    // the spot under the point, such as a grid with its own cell colours, see that corner and not
    // a clicked cell.
    if (generic_view* pasted = selected_element())
        pasted->paste_action(0, 0);
}

void TView_list::export_action()
{
    if (generic_view* exported = selected_element())
        exported->export_action();
}

void TView_list::paste_clipboard_to_object(int32_t object_index)
{
    if (generic_view* pasted = element(object_index))
        pasted->paste_action(0, 0);
}

// ---- As a drop target ----

int32_t TView_list::element_at(int32_t x, int32_t y)
{
    if (!grid)
        return -1;
    // The caller's point is relative to this window, but rowAt counts from the table's viewport.
    // The row it gives starts at 0 without the header, so it is a list index as it stands, unlike
    // grid_row. Empty space below the last row gives -1.
    const QPoint at = grid->viewport()->mapFrom(this, QPoint(x, y));
    const int row = grid->rowAt(at.y());
    return row >= 0 && row < count() ? row : -1;
}

bool TView_list::set_field_view_source(int32_t element_index, generic_keldo_object& material)
{
    auto* shown = dynamic_cast<field_view*>(element(element_index));
    if (shown)
        shown->take_source(&material);
    return shown != nullptr;
}

// The setters ending in _of_last use the end of the list as the link between creating an element
// and binding it. They have to be called before anything else is appended, and they return false
// when the last element is of another kind.
parameter_view* TView_list::last_parameter_view() const
{
    return count() > 0 ? dynamic_cast<parameter_view*>(element(count() - 1)) : nullptr;
}

bool TView_list::set_df_parameter_of_last(int32_t material_position, int32_t parameter)
{
    parameter_view* bound = last_parameter_view();
    if (bound)
        bound->set_df_parameter(material_position, parameter);
    return bound != nullptr;
}

bool TView_list::set_suscept_parameter_of_last(int32_t material_position, int32_t term_position, int32_t parameter)
{
    parameter_view* bound = last_parameter_view();
    if (bound)
        bound->set_suscept_parameter(material_position, term_position, parameter);
    return bound != nullptr;
}

bool TView_list::set_layer_parameter_of_last(int32_t layer_number, int32_t parameter)
{
    parameter_view* bound = last_parameter_view();
    if (bound)
        bound->set_layer_parameter(layer_number, parameter);
    return bound != nullptr;
}

bool TView_list::set_spectrum_parameter_of_last(int32_t spectrum_position, int32_t parameter)
{
    parameter_view* bound = last_parameter_view();
    if (bound)
        bound->set_spectrum_parameter(spectrum_position, parameter);
    return bound != nullptr;
}

bool TView_list::set_integral_quantity_of_last(generic_keldo_object& quantity)
{
    auto* shown = count() > 0 ? dynamic_cast<int_quant_view*>(element(count() - 1)) : nullptr;
    if (!shown)
        return false;
    shown->the_quantity = dynamic_cast<integral_quantity*>(&quantity);
    return true;
}

bool TView_list::set_value_item_of_last(int32_t position)
{
    auto* shown = count() > 0 ? dynamic_cast<number_view*>(element(count() - 1)) : nullptr;
    if (!shown)
        return false;
    shown->list_index = position;
    // list_index is only a position; the pointer behind it is looked up again here, so the view
    // does not go on showing the item it had before.
    shown->update_pointers();
    return true;
}

void TView_list::new_layer_stack_view(Tlayer_controller& stack)
{
    // Uses a type that the new-element list does not offer. The element keeps the place it was
    // created with; only add_object and New_buttonClick look for free room.
    if (generic_view* made = create_element(QStringLiteral("Layer stack view")))
        made->take_source(&stack);
    repaint_grid();
}

bool TView_list::set_special_computation_of_last(int32_t position)
{
    auto* shown = count() > 0 ? dynamic_cast<special_computation_view*>(element(count() - 1)) : nullptr;
    if (!shown)
        return false;
    shown->list_index = position;
    shown->update_pointers();
    return true;
}
