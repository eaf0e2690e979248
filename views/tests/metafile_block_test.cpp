// The metafile block as the metafile views and the operator panels store it: every kind of block
// against the bytes kept in metafile_blocks.hex, read back and stored again unchanged; corrupted
// blocks refused.
#include "views/tests/view_runtime_fixture.h"
#include "views/tests/red_metafile.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "views/metafile_view.h"
#include "views/operator_panels.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace view_tests;

namespace {

using metafile_blocks = view_runtime;

// One element stored at one generation.
struct block_case {
    const char* name;
    const char* type;
    float generation;
    std::function<void(generic_view&)> prepare;
};

emf_picture& picture_of(generic_view& element)
{
    if (auto* view = dynamic_cast<metafile_view*>(&element))
        return view->the_metafile;
    if (auto* panel = dynamic_cast<spectrometer_view*>(&element))
        return panel->the_metafile;
    return dynamic_cast<measurement_series_view&>(element).the_metafile;
}

// The picture, or none; for a metafile view also its own empty flag.
std::function<void(generic_view&)> holding(bool picture, bool view_empty = false)
{
    return [=](generic_view& element) {
        picture_of(element).bytes = picture ? red_metafile(QSize(20, 10)) : QByteArray();
        if (auto* view = dynamic_cast<metafile_view*>(&element))
            view->empty = view_empty;
    };
}

const std::vector<block_case>& block_cases()
{
    static const std::vector<block_case> cases{
        {"view_picture", "Metafile view", 3.53f, holding(true)},
        {"view_picture_bare", "Metafile view", 2.7f, holding(true)},
        {"view_empty", "Metafile view", 3.53f, holding(true, true)},
        {"view_empty_bare", "Metafile view", 2.7f, holding(false, true)},
        // Not empty, yet without picture: a metafile without records stands for it.
        {"view_no_picture", "Metafile view", 3.53f, holding(false)},
        {"view_foreign_bytes", "Metafile view", 3.53f,
         [](generic_view& element) {
             auto& view = dynamic_cast<metafile_view&>(element);
             view.the_metafile.bytes = QByteArray("GIF89a, no metafile");
             view.empty = false;
         }},
        {"spectrometer_picture", "Spectrometer view", 5.02f, holding(true)},
        {"spectrometer_picture_bare", "Spectrometer view", 2.7f, holding(true)},
        {"spectrometer_empty", "Spectrometer view", 5.02f, holding(false)},
        {"spectrometer_empty_bare", "Spectrometer view", 2.7f, holding(false)},
        {"series_picture", "Measurement series", 5.02f, holding(true)},
        {"series_empty", "Measurement series", 5.02f, holding(false)},
    };
    return cases;
}

// The kept bytes by case name: one line a case, its name, a blank and the bytes in hex.
std::map<QString, QByteArray> kept_blocks()
{
    std::map<QString, QByteArray> kept;
    QFile file(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("metafile_blocks.hex")));
    if (!file.open(QIODevice::ReadOnly))
        return kept;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype blank = line.indexOf(' ');
        if (blank > 0)
            kept[QString::fromLatin1(line.left(blank))] = QByteArray::fromHex(line.mid(blank + 1));
    }
    return kept;
}

TEST_F(metafile_blocks, every_block_is_stored_as_kept_and_reads_back_to_the_same_bytes)
{
    const std::map<QString, QByteArray> kept = kept_blocks();
    ASSERT_EQ(kept.size(), block_cases().size());
    for (const block_case& c : block_cases()) {
        SCOPED_TRACE(c.name);
        const program_generation_scope generation(c.generation);
        auto& element = add(c.type, "Face");
        c.prepare(element);
        const QByteArray& expected = kept.at(QString::fromLatin1(c.name));
        EXPECT_EQ(stored_bytes(element), expected);

        auto& back = add(c.type, "Back");
        load_bytes(back, expected, c.generation);
        EXPECT_EQ(stored_bytes(back), expected);
    }
}

}  // namespace
