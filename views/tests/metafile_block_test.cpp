// The metafile block as the metafile views and the operator panels store it: every kind of block
// against the bytes kept in metafile_blocks.hex, read back and stored again unchanged; corrupted
// blocks refused.
#include "views/tests/view_runtime_fixture.h"
#include "views/tests/red_metafile.h"

#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "views/metafile_view.h"
#include "views/operator_panels.h"

#include <QBuffer>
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

// Both callers refuse a flag other than 0 or 1 and a metafile longer than the stream; a metafile
// without a header fails the panels' read, while a metafile view says so, takes nothing and reads on.
TEST_F(metafile_blocks, a_corrupted_block_fails_the_read_or_is_said_by_each_callers_rule)
{
    const std::map<QString, QByteArray> kept = kept_blocks();
    const QByteArray picture = red_metafile(QSize(20, 10));
    enum class outcome { refused, said };
    struct corruption {
        const char* name;
        std::function<QByteArray(QByteArray, qsizetype)> apply;
        outcome view;
        outcome panel;
    };
    const std::vector<corruption> corruptions{
        {"flag 2", [](QByteArray bytes, qsizetype at) { return bytes.replace(at - 1, 1, "\2"); }, outcome::refused,
         outcome::refused},
        {"flag 255", [](QByteArray bytes, qsizetype at) { return bytes.replace(at - 1, 1, "\xff"); },
         outcome::refused, outcome::refused},
        {"length past the end",
         [](QByteArray bytes, qsizetype at) {
             qToLittleEndian<uint32_t>(0xFFFFFFF0u, bytes.data() + at + 48);
             return bytes;
         },
         outcome::refused, outcome::refused},
        {"length below the header",
         [](QByteArray bytes, qsizetype at) {
             qToLittleEndian<uint32_t>(8, bytes.data() + at + 48);
             return bytes;
         },
         outcome::refused, outcome::refused},
        {"no signature",
         [](QByteArray bytes, qsizetype at) {
             bytes[at + 40] = 'X';
             return bytes;
         },
         outcome::said, outcome::refused},
    };
    int checked = 0;
    for (const block_case& kind : block_cases()) {
        const QByteArray& whole = kept.at(QString::fromLatin1(kind.name));
        const qsizetype at = whole.indexOf(picture);
        if (kind.generation < 2.72f || at < 0)
            continue;
        ++checked;
        const bool view = QByteArray(kind.type) == "Metafile view";
        for (const corruption& c : corruptions) {
            SCOPED_TRACE(std::string(kind.name) + ", " + c.name);
            scripted_dialogs().clear();
            QByteArray corrupted = c.apply(whole, at);
            auto& back = add(kind.type, "Back");
            picture_of(back).bytes = picture;
            QBuffer buffer(&corrupted);
            buffer.open(QIODevice::ReadOnly);
            file_object_version = kind.generation;
            if ((view ? c.view : c.panel) == outcome::refused) {
                EXPECT_THROW(back.load_config(buffer), stream_read_error);
                EXPECT_EQ(picture_of(back).bytes, picture);
                continue;
            }
            back.load_config(buffer);
            EXPECT_EQ(scripted_dialogs().messages(), QStringList{"EInvalidGraphic error handled"});
            EXPECT_TRUE(picture_of(back).empty());
            // The metafile was left in the stream: what follows was read from its first bytes.
            EXPECT_EQ(buffer.pos(), at + 5);
        }
    }
    EXPECT_EQ(checked, 3);
}

}  // namespace
