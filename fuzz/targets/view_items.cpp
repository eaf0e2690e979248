// View pages and view item files: the first byte chooses a page file or a ".vwi" file; the rest is
// read into a page holding a rectangle, a grid, a text grid, a script grid and the library's field
// view, x-y chart, label, picture, slide show, button and video elements, built once and set back
// before each input.
#include "foundation/plot/emf_writer.h"
#include "fuzz/object_files.h"
#include "views/bitmap_views.h"
#include "views/generic_view.h"
#include "views/metafile_view.h"
#include "views/view_elements.h"
#include "views/view_grids.h"
#include "views/view_list.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

void register_elements()
{
    static const bool registered = (register_view_elements(), true);
    (void)registered;
}

std::unique_ptr<TView_list> sample_page()
{
    register_elements();
    auto page = std::make_unique<TView_list>();
    page->create_element(QStringLiteral("Rectangle"))->comment = QStringLiteral("note");
    page->create_element(QStringLiteral("Grid"))->left_formula = QStringLiteral("50");
    if (auto* grid = dynamic_cast<text_grid*>(page->create_element(QStringLiteral("Text grid")))) {
        grid->sectors_x = 3;
        grid->sectors_y = 2;
        grid->adapt_arrays();
        grid->text_array[2][1] = QStringLiteral("cell");
    }
    if (auto* grid = dynamic_cast<script_grid*>(page->create_element(QStringLiteral("Script grid")))) {
        grid->sectors_x = 2;
        grid->sectors_y = 2;
        grid->adapt_arrays();
        grid->caption_array[1][0] = QStringLiteral("Run");
        grid->script_array[1][0] = QStringLiteral("update");
    }
    page->create_element(QStringLiteral("Field view"));
    page->create_element(QStringLiteral("x-y chart"))->execute_command(QStringLiteral("add pair, 1, 2"));
    page->create_element(QStringLiteral("Label"))->object_name = QStringLiteral("caption");
    if (auto* picture = dynamic_cast<metafile_view*>(page->create_element(QStringLiteral("Metafile view")))) {
        picture->the_metafile.bytes = emf_writer(QSize(4, 2)).metafile();
        picture->empty = false;
    }
    if (auto* bitmap = dynamic_cast<bitmap_view*>(page->create_element(QStringLiteral("Bitmap view")))) {
        bitmap->the_bitmap = QImage(3, 2, QImage::Format_RGB32);
        bitmap->the_bitmap.fill(Qt::blue);
    }
    page->create_element(QStringLiteral("Slide show"));
    page->create_element(QStringLiteral("Automation button"));
    page->create_element(QStringLiteral("Video view"));
    page->password = QStringLiteral("p");
    return page;
}

QByteArray items_file_of(TView_list& page)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("items.vwi"));
    page.export_items(name);
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

FUZZ_TARGET(view_items)
{
    if (size == 0)
        return;
    // Never destroyed, as the application: Qt's globals may be gone before the end of the process.
    static reused_object& sample = *new reused_object(sample_page());
    auto& page = dynamic_cast<TView_list&>(sample.fresh());
    if (data[0] % 2 == 0) {
        load_object_from_bytes(page, data + 1, size - 1);
        return;
    }
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("items.vwi"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    file.close();
    page.import_items(name, view_import_position::top);
}

FUZZ_SEEDS(view_items)
{
    const std::unique_ptr<TView_list> page = sample_page();
    seeds.add(QStringLiteral("page.q98"), QByteArray(1, '\0') + saved_object_file(*page));
    seeds.add(QStringLiteral("items.vwi"), QByteArray(1, '\1') + items_file_of(*page));
}
