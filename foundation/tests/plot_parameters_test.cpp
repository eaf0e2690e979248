/*
 * Tests how plot parameters are stored, loaded, copied and translated, checking the written bytes
 * against layouts spelled out here. Two globals choose the layout: storing follows
 * program_object_version and loading follows file_object_version, so stored_with and load_with
 * each set one and restore both afterwards. Below 3.2 the object becomes a packed record of 2380
 * bytes; from 3.2 on it is a stream of variable length, which current_layout_writer rebuilds for
 * comparison. The file tests use real files in temporary directories and read user messages back
 * from scripted_dialogs.
 */
#include "foundation/byte_stream.h"
#include "foundation/object_generation.h"
#include "foundation/plot/xy_plotparameter_object.h"
#include "foundation/sprachen.h"
#include "foundation/tests/plot_parameter_checks.h"
#include "test_support/scripted_user_dialogs.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace plot_parameter_cases {

// Saves both version globals and puts them back in the destructor, so they are restored even when
// a load throws. It must be constructed before either global is changed.
class generations_kept {
public:
    generations_kept() : program_(program_object_version), file_(file_object_version) {}
    ~generations_kept()
    {
        program_object_version = program_;
        file_object_version = file_;
    }

private:
    float program_;
    float file_;
};

// The tag and base make the two axes distinguishable: base 0.5 gives the range 0.5 to 50, base 2
// gives 2 to 200.
void fill_axis(axis_object& a, const QString& tag, float base)
{
    a.name = tag + "-axis";
    a.decimals = -2;
    a.data_min = base;
    a.data_max = base * 100;
    a.tick_length = 0.25f;
    a.offset = 20;
    a.len = 150.5f;
    a.text = tag + " caption";
    a.unit_str = "nm";
    a.factor = 1e-3f;
    a.letter_height = 3.5f;
}

// Neighbouring fields get different values, so fields swapped in a layout show up, and the
// negative pen checks that the sign survives. The translated texts stay untouched.
void fill(xy_plotparameter_object& p)
{
    p.name = "reflectance";
    p.title = "R (%)";
    p.title_height = 4.5f;
    p.frame_mode = 99;
    p.line_mode = 1003;
    p.grid_line_mode = 3;
    p.pen_data = 2;
    p.pen_frame = 1;
    p.pen_grid = -7;
    fill_axis(p.x_axis, "x", 0.5f);
    fill_axis(p.y_axis, "y", 2);
    // Replaces the -2 set by fill_axis, so that the two axis sections differ in this field too.
    p.y_axis.decimals = 4;
    p.filename = "C:\\data\\plot.2d";
}

QByteArray stored_with(float generation, const xy_plotparameter_object& p)
{
    generations_kept kept;
    program_object_version = generation;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    p.store_config(buffer);
    return buffer.data();
}

// The bytes are taken by value because QBuffer needs a modifiable array that lives as long as the
// buffer. When load_config throws, the exception passes on to the caller and the check that all
// bytes were consumed is skipped.
void load_with(float generation, QByteArray bytes, xy_plotparameter_object& p)
{
    generations_kept kept;
    file_object_version = generation;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    p.load_config(buffer);
    EXPECT_TRUE(buffer.atEnd());
}

// Copies the bytes instead of casting the pointer, since record offsets such as 528 + 258 = 786
// are not aligned for a float. The caller must make sure that offset + sizeof(T) lies within the
// array.
template <typename T>
T at(const QByteArray& bytes, qsizetype offset)
{
    T value;
    std::memcpy(&value, bytes.constData() + offset, sizeof(T));
    return value;
}

// The first byte holds the length and the characters follow it. The unsigned cast keeps lengths
// above 127 from turning negative.
QString short_string_at(const QByteArray& bytes, qsizetype offset)
{
    return QString::fromLatin1(bytes.constData() + offset + 1, static_cast<unsigned char>(bytes[offset]));
}

// The current layout written independently of the objects, field by field.
class current_layout_writer {
public:
    current_layout_writer() : stream_(&bytes, QIODevice::WriteOnly)
    {
        // QDataStream defaults to big-endian and to double precision, which would write each float
        // as 8 bytes; both settings are needed to match the layout.
        stream_.setByteOrder(QDataStream::LittleEndian);
        stream_.setFloatingPointPrecision(QDataStream::SinglePrecision);
    }
    void text(const QString& s)
    {
        // The length counts bytes, not characters: "nm" gives 4, followed by two 16-bit units and
        // no terminator. A null string gives 0 here, whereas QDataStream's own QString operator
        // would write 0xFFFFFFFF.
        stream_ << qint32(s.size() * 2);
        for (QChar c : s)
            stream_ << quint16(c.unicode());
    }
    // The argument type picks the overload and with it the width: 4 bytes for a float, 2 for a
    // 16-bit integer.
    void number(float v) { stream_ << v; }
    void number(qint16 v) { stream_ << v; }
    void axis_section(const axis_object& a)
    {
        text(a.name);
        number(a.decimals);
        for (float v : {a.data_min, a.data_max, a.tick_length, a.offset, a.len})
            number(v);
        text(a.text);
        text(a.unit_str);
        number(a.factor);
        number(a.letter_height);
    }

    // Declared before stream_, which writes into it, so it is constructed first and destroyed
    // last.
    QByteArray bytes;

private:
    QDataStream stream_;
};

// Only builds the path and creates nothing. The directory object must outlive the use of the file,
// because its destructor removes the folder.
QString temporary_file(const QTemporaryDir& dir, const QString& name)
{
    return dir.filePath(name);
}

QByteArray file_bytes(const QString& name)
{
    QFile file(name);
    // A fatal assertion is not possible in a function that returns a value, so a failed open is
    // recorded and the result is empty.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// An existing file is truncated. A failed assertion leaves only this function; the calling test
// goes on.
void write_file(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}


// The offsets add up from strings of 256 bytes: 2 strings, a float and 6 integers make 528, two
// axes of 798 bytes lead to 2124, and the file name ends the record at 2380.
TEST(PlotParameters, LegacyGenerationsWriteThePackedRecordAtItsOffsets)
{
    xy_plotparameter_object p;
    fill(p);
    for (float generation : {3.19f, 3.17f, 3.0f}) {
        const QByteArray bytes = stored_with(generation, p);
        // Fatal, because the reads below do not check their offsets against the size.
        ASSERT_EQ(bytes.size(), 2380) << generation;

        EXPECT_EQ(short_string_at(bytes, 0), "reflectance");
        EXPECT_EQ(short_string_at(bytes, 256), "R (%)");
        EXPECT_EQ(at<float>(bytes, 512), 4.5f);
        EXPECT_EQ(at<int16_t>(bytes, 516), 99);
        EXPECT_EQ(at<int16_t>(bytes, 518), 1003);
        EXPECT_EQ(at<int16_t>(bytes, 520), 3);
        EXPECT_EQ(at<int16_t>(bytes, 522), 2);
        EXPECT_EQ(at<int16_t>(bytes, 524), 1);
        EXPECT_EQ(at<int16_t>(bytes, 526), -7);
        // The y section starts one axis length after the x section: 528 + 798 = 1326.
        for (const auto& [start, tag, base] : {std::tuple{528, "x", 0.5f}, std::tuple{1326, "y", 2.0f}}) {
            EXPECT_EQ(short_string_at(bytes, start), QString(tag) + "-axis");
            EXPECT_EQ(at<int16_t>(bytes, start + 256), tag[0] == 'x' ? -2 : 4);
            EXPECT_EQ(at<float>(bytes, start + 258), base);
            EXPECT_EQ(at<float>(bytes, start + 262), base * 100);
            EXPECT_EQ(at<float>(bytes, start + 266), 0.25f);
            EXPECT_EQ(at<float>(bytes, start + 270), 20.0f);
            EXPECT_EQ(at<float>(bytes, start + 274), 150.5f);
            // The five floats from 258 on end at 278; each string then takes 256 bytes whatever
            // its length, which puts the unit at 534 and the factor at 790.
            EXPECT_EQ(short_string_at(bytes, start + 278), QString(tag) + " caption");
            EXPECT_EQ(short_string_at(bytes, start + 534), "nm");
            EXPECT_EQ(at<float>(bytes, start + 790), 1e-3f);
            EXPECT_EQ(at<float>(bytes, start + 794), 3.5f);
        }
        EXPECT_EQ(short_string_at(bytes, 2124), "C:\\data\\plot.2d");
        // The bytes behind a short string's characters are zeros.
        EXPECT_EQ(bytes.mid(1 + 11, 255 - 11), QByteArray(255 - 11, '\0'));

        xy_plotparameter_object back;
        load_with(generation, bytes, back);
        expect_same(back, p);
    }
}

// An axis stored on its own switches layout at the same generation as the whole object.
TEST(PlotParameters, AxisSectionAloneFollowsTheSameGate)
{
    axis_object a;
    fill_axis(a, "z", 3);
    generations_kept kept;
    for (float generation : {3.19f, 3.2f}) {
        program_object_version = generation;
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        a.store_config(buffer);
        const bool legacy = generation < 3.2f;
        // The legacy axis always takes 798 bytes, while the current layout needs 76 for this one:
        // 16 for the name, 2 for the decimals, 20 for five floats, 22 and 8 for the texts, 8 for
        // the last two floats.
        EXPECT_EQ(buffer.size() == 798, legacy) << generation;
        file_object_version = generation;
        // Storing leaves the position at the end of the buffer, so loading has to start over from
        // the beginning.
        buffer.seek(0);
        axis_object back;
        back.load_config(buffer);
        expect_same_axis(back, a);
        EXPECT_TRUE(buffer.atEnd());
    }
}

TEST(PlotParameters, FromGeneration32TheSectionIsStreamStringsAndNumbers)
{
    xy_plotparameter_object p;
    fill(p);
    current_layout_writer expected;
    expected.text(p.name);
    expected.text(p.title);
    expected.number(p.title_height);
    // The list is typed int16_t so that each value is written with 2 bytes.
    for (int16_t v : {p.frame_mode, p.line_mode, p.grid_line_mode, p.pen_data, p.pen_frame, p.pen_grid})
        expected.number(v);
    expected.axis_section(p.x_axis);
    expected.axis_section(p.y_axis);
    expected.text(p.filename);

    // The single 3.2 lies just above the decimal 3.2 and writes the current layout.
    for (float generation : {3.2f, 5.24f}) {
        const QByteArray bytes = stored_with(generation, p);
        // Comparing whole arrays also catches a wrong order, a wrong width or extra bytes, which a
        // mere round trip could miss.
        EXPECT_EQ(bytes, expected.bytes) << generation;
        xy_plotparameter_object back;
        load_with(generation, bytes, back);
        expect_same(back, p);
    }
}

TEST(PlotParameters, LongAndForeignTextsSurviveOnlyTheCurrentLayout)
{
    xy_plotparameter_object p;
    fill(p);
    // 300 characters, more than the 255 a length byte can express; the cut at 255 removes the
    // digits and 35 of the letters.
    p.title = QString(290, QLatin1Char('t')) + "0123456789";
    p.x_axis.text = QString::fromUtf8("Wellenlänge λ (€)");

    xy_plotparameter_object current;
    load_with(5.24f, stored_with(5.24f, p), current);
    EXPECT_EQ(current.title, p.title);
    EXPECT_EQ(current.x_axis.text, p.x_axis.text);

    xy_plotparameter_object legacy;
    load_with(3.19f, stored_with(3.19f, p), legacy);
    EXPECT_EQ(legacy.title, p.title.left(255));
    // Legacy strings have one byte per character. The ä and the € have a code there, the λ has
    // none and becomes a question mark.
    EXPECT_EQ(legacy.x_axis.text, QString::fromUtf8("Wellenlänge ? (€)"));

    QTemporaryDir dir;
    const QString name = temporary_file(dir, "long.2d");
    save_plotpara_object_to_file(name, p);
    xy_plotparameter_object from_file;
    ASSERT_TRUE(read_plotpara_object_from_file(name, from_file));
    // No generation is set for the file, yet the title is cut: files hold the legacy record.
    EXPECT_EQ(from_file.title.size(), 255);
    EXPECT_EQ(from_file.x_axis.text, QString::fromUtf8("Wellenlänge ? (€)"));
}

// A legacy record is read completely before any field is assigned, while the current layout fills
// the object as it goes.
TEST(PlotParameters, ShortStreamsRaiseAndLegacyRecordsLeaveTheObjectAlone)
{
    xy_plotparameter_object p;
    fill(p);
    const QByteArray legacy = stored_with(3.19f, p);

    xy_plotparameter_object target;
    target.title = "kept";
    EXPECT_THROW(load_with(3.19f, legacy.left(2000), target), stream_read_error);
    EXPECT_EQ(target.title, "kept");
    // The x axis name lies at 528, well within the 2000 bytes present, and still must not have
    // been taken over.
    EXPECT_EQ(target.x_axis.name, "");

    // In the current layout the fields before the end are read.
    const QByteArray current = stored_with(5.24f, p);
    // The name takes 4 + 22 bytes and the title 4 + 10, so the cut at 40 falls right behind the
    // title and reading the title height fails.
    EXPECT_THROW(load_with(5.24f, current.left(40), target), stream_read_error);
    EXPECT_EQ(target.name, "reflectance");
}

// Covers both ways of copying, directly between objects and through a plain record.
TEST(PlotParameters, CopiesLeaveTranslatedTextsAsTheyWere)
{
    xy_plotparameter_object source;
    fill(source);
    source.translated_title = "source title";
    source.x_axis.translated_text = "source caption";

    xy_plotparameter_object target;
    target.translated_title = "own title";
    target.translated_name = "own name";
    target.y_axis.translated_unit_str = "own unit";
    target.copy_from_object(source);
    expect_same(target, source);
    EXPECT_EQ(target.translated_title, "own title");
    EXPECT_EQ(target.translated_name, "own name");
    EXPECT_EQ(target.y_axis.translated_unit_str, "own unit");
    // The source has a translated caption here, so an empty text shows that it was not copied
    // along.
    EXPECT_EQ(target.x_axis.translated_text, "");

    xy_plotparameter record;
    source.copy_to_record(record);
    xy_plotparameter_object from_record;
    from_record.translated_title = "own title";
    from_record.copy_from_record(record);
    expect_same(from_record, source);
    EXPECT_EQ(from_record.translated_title, "own title");
}

TEST(PlotParameters, TranslateUsesTheCurrentLanguageAndFallsBackToTheWord)
{
    const uint8_t language_before = language;
    sprachen table;
    table.meine_liste.push_back({"Wavelength", "Wavelength", QString::fromUtf8("Wellenlänge")});
    table.meine_liste.push_back({"Reflectance", "Reflectance", "Reflexion"});
    table.meine_liste.push_back({"untranslated", "", ""});
    // The count is separate from the vector, so filling the list directly means setting it as
    // well.
    table.anzahl_vokabeln = static_cast<int32_t>(table.meine_liste.size());

    xy_plotparameter_object p;
    p.name = "untranslated";
    p.title = "Reflectance";
    p.x_axis.text = "Wavelength";
    p.x_axis.unit_str = "nm";
    p.y_axis.name = "Reflectance";
    // Language 2 selects the third string of an entry. The global is put back before the
    // expectations run.
    language = 2;
    p.translate(table);
    language = language_before;

    EXPECT_EQ(p.translated_title, "Reflexion");
    EXPECT_EQ(p.translated_name, "untranslated");  // known, but no entry in the column
    EXPECT_EQ(p.x_axis.translated_text, QString::fromUtf8("Wellenlänge"));
    EXPECT_EQ(p.x_axis.translated_unit_str, "nm");  // unknown word
    EXPECT_EQ(p.y_axis.translated_name, "Reflexion");
    // Translating fills only the translated fields; the word used for the lookup stays.
    EXPECT_EQ(p.title, "Reflectance");
}

TEST(PlotParameterFiles, AFileRoundTripsByteForByte)
{
    // A record made by hand at the documented offsets, with every character code, a NaN and
    // negative numbers.
    QByteArray record(2380, '\0');
    // Leaves the bytes behind the characters at zero, as saving does; otherwise the comparison of
    // whole files would fail. At most 255 characters fit.
    const auto put_string = [&record](qsizetype offset, const QByteArray& chars) {
        record[offset] = static_cast<char>(chars.size());
        std::memcpy(record.data() + offset + 1, chars.constData(), static_cast<size_t>(chars.size()));
    };
    const auto put_float = [&record](qsizetype offset, float v) { std::memcpy(record.data() + offset, &v, 4); };
    const auto put_int16 = [&record](qsizetype offset, int16_t v) { std::memcpy(record.data() + offset, &v, 2); };
    QByteArray every_code;
    // Codes 1 to 255 fill the name completely, so it has no padding.
    for (int c = 1; c < 256; ++c)
        every_code.append(static_cast<char>(c));
    put_string(0, every_code);
    put_string(256, "Transmittance");
    put_float(512, std::numeric_limits<float>::quiet_NaN());
    // Gives -1, -1001 and so on down to -5001, the last at offset 526, which is the grid pen.
    for (int i = 0; i < 6; ++i)
        put_int16(516 + 2 * i, static_cast<int16_t>(-1000 * i - 1));
    for (qsizetype start : {528, 1326}) {
        put_string(start, "axis");
        put_int16(start + 256, -3);
        // Gives -1.5 to -7.5 in steps of -1.5, the last at start + 274, which is the axis length.
        for (int i = 0; i < 5; ++i)
            put_float(start + 258 + 4 * i, -1.5f * float(i + 1));
        put_string(start + 278, "Energy");
        put_string(start + 534, "eV");
        put_float(start + 790, std::numeric_limits<float>::infinity());
        put_float(start + 794, 1e-30f);
    }
    put_string(2124, "\x80\x81\x9f\xff");

    QTemporaryDir dir;
    const QString original = temporary_file(dir, "original.2d");
    const QString copy = temporary_file(dir, "copy.2d");
    write_file(original, record);

    xy_plotparameter_object p;
    ASSERT_TRUE(read_plotpara_object_from_file(original, p));
    EXPECT_EQ(p.title, "Transmittance");
    EXPECT_EQ(p.name.size(), 255);
    // NaN never compares equal, so it is tested by its kind here and by its bytes in the file
    // comparison below.
    EXPECT_TRUE(std::isnan(p.title_height));
    EXPECT_EQ(p.pen_grid, -5001);
    EXPECT_EQ(p.y_axis.decimals, -3);
    EXPECT_EQ(p.y_axis.len, -7.5f);
    // 0x80 and 0x9f become € and Ÿ as in Windows-1252, and 0x81, which has no character there,
    // becomes U+0081, so it can be written back unchanged.
    EXPECT_EQ(p.filename, QString::fromUtf8("€\u0081\u0178ÿ"));
    save_plotpara_object_to_file(copy, p);
    EXPECT_EQ(file_bytes(copy), record);
    EXPECT_TRUE(scripted_dialogs().messages().isEmpty());
}

TEST(PlotParameterFiles, ObjectsRoundTripThroughFilesWithEitherSeparator)
{
    QTemporaryDir dir;
    xy_plotparameter_object p;
    fill(p);
    QString windows_name = dir.filePath("params.2d");
    windows_name.replace('/', '\\');
    save_plotpara_object_to_file(windows_name, p);
    // Finding the file under the name with slashes shows that the backslashes were taken as
    // separators and not as part of the file name.
    EXPECT_EQ(file_bytes(dir.filePath("params.2d")).size(), 2380);

    xy_plotparameter_object back;
    ASSERT_TRUE(read_plotpara_object_from_file(dir.filePath("params.2d"), back));
    expect_same(back, p);

    // Saving again over the file replaces it with the same bytes.
    const QByteArray first = file_bytes(dir.filePath("params.2d"));
    save_plotpara_object_to_file(dir.filePath("params.2d"), back);
    EXPECT_EQ(file_bytes(dir.filePath("params.2d")), first);
}

// A missing file, one that is a single byte short and a directory are all refused, with the object
// left as it was.
TEST(PlotParameterFiles, UnreadableFilesLeaveTheObjectUnchanged)
{
    QTemporaryDir dir;
    xy_plotparameter_object source;
    fill(source);
    const QString good = temporary_file(dir, "good.2d");
    save_plotpara_object_to_file(good, source);
    const QByteArray bytes = file_bytes(good);

    const QString short_file = temporary_file(dir, "short.2d");
    write_file(short_file, bytes.left(2379));
    const QString longer_file = temporary_file(dir, "longer.2d");
    write_file(longer_file, bytes + QByteArray(100, 'x'));

    xy_plotparameter_object p;
    p.title = "unchanged";
    EXPECT_FALSE(read_plotpara_object_from_file(temporary_file(dir, "missing.2d"), p));
    EXPECT_FALSE(read_plotpara_object_from_file(short_file, p));
    EXPECT_FALSE(read_plotpara_object_from_file(dir.path(), p));
    EXPECT_EQ(p.title, "unchanged");
    EXPECT_EQ(p.frame_mode, 0);

    // Bytes behind the 2380 of the record are ignored.
    EXPECT_TRUE(read_plotpara_object_from_file(longer_file, p));
    expect_same(p, source);
}

TEST(PlotParameterFiles, AFailedSaveIsReportedWithTheFileName)
{
    QTemporaryDir dir;
    xy_plotparameter_object p;
    // The folder does not exist, so the file cannot be created there.
    const QString name = dir.filePath("no such folder/plot.2d");
    save_plotpara_object_to_file(name, p);
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(scripted_dialogs().messages().size(), 1);
    EXPECT_EQ(scripted_dialogs().messages().front(), "Saving plot parameter failed!\n\rFile: " + name);
    EXPECT_FALSE(QFile::exists(name));
}

}  // namespace plot_parameter_cases
