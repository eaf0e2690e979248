// The settings files of a product folder as the operator window reads them at a product switch:
// the first byte picks the file ("tovra_settings.ini", "analysis_method_index.ini" or one of the
// displays' files), the others are absent, and the window reads all of its product's settings and
// redraws its display. The window lives in a base folder of its own, product "fuzz".
#include "coating_line/coating_line_globals.h"
#include "coating_line/product_folders.h"
#include "foundation/folder_listing_scope.h"
#include "fuzz/fuzz_environment.h"
#include "fuzz/fuzz_target.h"
#include "frontend/tovra_main.h"

#include <QFile>
#include <QFileInfo>

#include <array>

namespace {

const std::array<const char*, 8> settings_files{"tovra_settings.ini",    "analysis_method_index.ini",
                                                "results_history.ini",   "profiles.ini",
                                                "spectra.ini",           "operator_page.ini",
                                                "statistics_graphs.ini", "statistical_target_specifications.ini"};

QString base_folder()
{
    return QFileInfo(fuzz_input_file(nullptr, 0, QStringLiteral("base_marker"))).path() + QStringLiteral("/product_base/");
}

// Made once and kept for the whole run, as the program keeps it.
Tfrontend_tovra& operator_window()
{
    static Tfrontend_tovra& window = []() -> Tfrontend_tovra& {
        tovra_path = base_folder();
        // One product, "fuzz", listed and current, as the installation lays it out.
        const QByteArray name("fuzz\r\n");
        const auto write = [](const QString& relative, const QByteArray& bytes) {
            write_fuzz_file(base_folder() + relative, reinterpret_cast<const uint8_t*>(bytes.constData()),
                            size_t(bytes.size()));
        };
        write(QStringLiteral("database/products/fuzz/objects.txt"), QByteArray());
        write(QStringLiteral("database/products/products.ini"), name);
        write(QStringLiteral("database/current_product/fuzz"), name);
        auto* made = new Tfrontend_tovra(base_folder() + QStringLiteral("tovra"));
        made->FormCreate();
        return *made;
    }();
    return window;
}

void remove_settings_files()
{
    const folder_listing_scope one_listing;
    for (const char* name : settings_files)
        QFile::remove(product_file(QString::fromLatin1(name)));
}

}  // namespace

FUZZ_PREPARE(product_settings)
{
    operator_window();
}

FUZZ_TARGET(product_settings)
{
    Tfrontend_tovra& window = operator_window();
    const fuzz_choice input = pick_kind(data, size, int32_t(settings_files.size()));
    remove_settings_files();
    write_fuzz_file(product_file(QString::fromLatin1(settings_files[size_t(input.kind)])), input.data, input.size);
    window.load_product_settings();
}

// The window's own two files as it writes them; the displays' files of the demonstration product
// are seeds of the corpus beside these.
FUZZ_SEEDS(product_settings)
{
    Tfrontend_tovra& window = operator_window();
    remove_settings_files();
    window.save_product_settings();
    for (int32_t kind = 0; kind < 2; ++kind) {
        const QString name = QString::fromLatin1(settings_files[size_t(kind)]);
        seeds.add(name, QByteArray(1, char(kind)) + file_bytes(product_file(name)));
    }
}
